// Compressed rectangles copied between levels: on the block grid the
// blocks go as they stand; from a source place inside a block, each
// destination texel decodes as the source texel it shows, for every kind;
// destinations off the grid and blocks that would need two source blocks
// are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "image/dxt_block_copy.h"
#include "image/dxt_decode.h"

namespace {

constexpr int kSourceSide = 12;  // 3 x 3 blocks
constexpr int kAcross = kSourceSide / 4;

// A source level of arbitrary bytes: every byte pattern is a block.
std::vector<std::uint8_t> RandomBlocks(std::uint32_t kind, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kAcross * kAcross * DxtBlockBytes(kind)));
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// Texel (x, y) of a level of blocks `across` wide, as {b, g, r, a}.
std::uint32_t Texel(std::uint32_t kind, const std::uint8_t* blocks, int across, int x, int y) {
  std::uint8_t pixels[16][4];
  DecodeDxtBlock(kind, blocks + static_cast<std::size_t>((y / 4) * across + x / 4) * DxtBlockBytes(kind), pixels);
  std::uint32_t value = 0;
  std::memcpy(&value, pixels[(y % 4) * 4 + x % 4], 4);
  return value;
}

struct PlaceCase {
  int left, top;      // in the source
  int width, height;  // of the destination level, all of it copied
};

// Places inside a block, each copy within one source block.
const PlaceCase kPlaces[] = {
    {1, 0, 1, 1}, {2, 2, 2, 2}, {5, 3, 1, 1}, {10, 6, 2, 1}, {7, 9, 1, 2}, {11, 11, 1, 1},
};

TEST(DxtBlockCopyTest, TexelsFromInsideABlockDecodeAsTheSourceTexelsTheyShow) {
  for (std::uint32_t kind = 1; kind <= 5; ++kind) {
    const std::vector<std::uint8_t> source = RandomBlocks(kind, kind);
    const DxtLevelRef level{source.data(), static_cast<std::uint32_t>(kAcross * DxtBlockBytes(kind)), kSourceSide,
                            kSourceSide};
    for (const PlaceCase& c : kPlaces) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << c.left << ", " << c.top);
      std::vector<std::uint8_t> destination(static_cast<std::size_t>(DxtBlockBytes(kind)));
      ASSERT_TRUE(CopyDxtRect(kind, level, {c.left, c.top, c.left + c.width, c.top + c.height}, destination.data(),
                              static_cast<std::uint32_t>(DxtBlockBytes(kind)), c.width, c.height,
                              {0, 0, c.width, c.height}));
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          EXPECT_EQ(Texel(kind, destination.data(), 1, x, y),
                    Texel(kind, source.data(), kAcross, c.left + x, c.top + y))
              << x << ", " << y;
    }
  }
}

TEST(DxtBlockCopyTest, TexelsPastTheSourcesEdgeRepeatItsLastOnes) {
  const std::vector<std::uint8_t> source = RandomBlocks(3, 5);
  // The source level is 11 x 10 texels in its 3 x 3 blocks.
  const DxtLevelRef level{source.data(), kAcross * 16, kSourceSide - 1, kSourceSide - 2};
  std::vector<std::uint8_t> destination(16);
  ASSERT_TRUE(CopyDxtRect(3, level, {11, 10, 12, 11}, destination.data(), 16, 1, 1, {0, 0, 1, 1}));
  EXPECT_EQ(Texel(3, destination.data(), 1, 0, 0), Texel(3, source.data(), kAcross, 10, 9));
}

TEST(DxtBlockCopyTest, BlocksOnTheGridGoAsTheyStand) {
  const std::vector<std::uint8_t> source = RandomBlocks(5, 9);
  const DxtLevelRef level{source.data(), kAcross * 16, kSourceSide, kSourceSide};
  // The source's blocks (1, 1) and (2, 1) into blocks (1, 0) and (2, 0) of
  // a destination three blocks wide.
  std::vector<std::uint8_t> destination(3 * 16);
  ASSERT_TRUE(CopyDxtRect(5, level, {4, 4, 12, 8}, destination.data() + 16, 3 * 16, 12, 4, {4, 0, 12, 4}));
  EXPECT_TRUE(std::equal(destination.begin() + 16, destination.end(), source.begin() + (kAcross + 1) * 16));
  EXPECT_TRUE(std::all_of(destination.begin(), destination.begin() + 16, [](std::uint8_t byte) { return byte == 0; }));
}

TEST(DxtBlockCopyTest, RefusesWhatWholeBlocksCannotWrite) {
  const std::vector<std::uint8_t> source = RandomBlocks(1, 3);
  const DxtLevelRef level{source.data(), kAcross * 8, kSourceSide, kSourceSide};
  std::vector<std::uint8_t> destination(kAcross * kAcross * 8);
  // A destination place inside a block would leave its other texels.
  EXPECT_FALSE(CopyDxtRect(1, level, {0, 0, 4, 4}, destination.data(), kAcross * 8, 12, 12, {2, 0, 6, 4}));
  // Four texels from inside a block lie in two source blocks.
  EXPECT_FALSE(CopyDxtRect(1, level, {2, 0, 6, 4}, destination.data(), kAcross * 8, 12, 12, {0, 0, 4, 4}));
  // A destination level two texels wide needs only the first two of them.
  EXPECT_TRUE(CopyDxtRect(1, level, {2, 0, 6, 4}, destination.data(), kAcross * 8, 2, 12, {0, 0, 4, 4}));
  EXPECT_FALSE(CopyDxtRect(1, level, {0, 0, 4, 4}, destination.data(), kAcross * 8, 12, 12, {4, 4, 4, 8}));
}

}  // namespace
