// The weights read from a blend graph's picture, for each colour type with
// and without alpha: the alpha byte, or 0 on the transparent colour
// (matched on its colour channels alone) and 255 elsewhere, each through
// the border table; only the rectangle asked for is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "image/blend_tables.h"
#include "image/memimg.h"
#include "softrender/blend_weights.h"

namespace {

constexpr int kWidth = 4, kHeight = 2;
constexpr std::uint8_t kUntouched = 0x77;

struct PictureCase {
  const char* name;
  int colorType;
  int alpha;
  std::uint32_t key;
  // The stored pixels, row by row, and the weights they give.
  std::uint32_t pixels[kWidth * kHeight];
  std::uint8_t weights[kWidth * kHeight];
};

// Alpha pictures keep their alpha in byte 3 (32-bit) or byte 2 (RGB565).
const PictureCase kCases[] = {
    {"Rgb32Alpha",
     kMemImgRgb32,
     1,
     0,
     {0x00102030, 0x01102030, 0x80FFFFFF, 0xFF000000, 0xFE000000, 0x7F000000, 0x00FFFFFF, 0xFFFFFFFF},
     {0, 1, 128, 255, 254, 127, 0, 255}},
    {"Rgb565Alpha",
     kMemImgRgb565,
     1,
     0,
     {0x0000FFFF, 0x00010000, 0x00801234, 0x00FF0000, 0xFFFE0000, 0x007F0000, 0x00000000, 0x00FFFFFF},
     {0, 1, 128, 255, 254, 127, 0, 255}},
    // The key's fourth byte carries no colour: a pixel that differs there
    // alone is still the transparent colour.
    {"Rgb32Keyed",
     kMemImgRgb32,
     0,
     0xFF102030,
     {0xFF102030, 0x00102030, 0xFF102031, 0xFF112030, 0x00000000, 0xFFFFFFFF, 0x7F102030, 0xFF002030},
     {0, 0, 255, 255, 255, 255, 0, 255}},
    {"Rgb565Keyed",
     kMemImgRgb565,
     0,
     0x1234,
     {0x1234, 0x1235, 0x0000, 0xFFFF, 0x1234, 0x3234, 0x1A34, 0x1234},
     {0, 255, 255, 255, 0, 255, 255, 0}},
};

void Store(MEMIMG* picture, int x, int y, std::uint32_t value) {
  const int bytes = MemImgBytesPerPixel(picture);
  std::memcpy(picture->pixels + y * picture->data->pitch + x * bytes, &value, static_cast<std::size_t>(bytes));
}

std::vector<std::uint8_t> Weights(const MEMIMG& weights) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < weights.height; ++y)
    for (int x = 0; x < weights.width; ++x) out.push_back(weights.pixels[y * weights.data->pitch + x]);
  return out;
}

// The weights as the border table now built maps them (border 128 over
// range 255 maps each to itself).
std::vector<std::uint8_t> ThroughTheTable(const std::uint8_t (&weights)[kWidth * kHeight]) {
  std::vector<std::uint8_t> out;
  for (const std::uint8_t weight : weights) out.push_back(BlendImageAlphaTable[weight]);
  return out;
}

// Puts the border table back as the test found it.
struct BorderTableKept {
  std::uint8_t before[sizeof BlendImageAlphaTable];
  BorderTableKept() { std::memcpy(before, BlendImageAlphaTable, sizeof before); }
  ~BorderTableKept() { std::memcpy(BlendImageAlphaTable, before, sizeof before); }
  BorderTableKept(const BorderTableKept&) = delete;
  BorderTableKept& operator=(const BorderTableKept&) = delete;
};

TEST(BlendWeights, ThePictureGivesItsAlphaOrItsTransparentColourAsWeights) {
  const BorderTableKept kept;
  for (const auto& [param, range] : {std::pair{128, 255}, std::pair{100, 200}, std::pair{255, 0}}) {
    BuildBlendImageTable(param, range);
    for (const PictureCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << "border " << param << ", range " << range);
      SCOPED_TRACE(c.name);
      MEMIMG picture{}, weights{};
      ASSERT_EQ(CreateMemImg(&picture, kWidth, kHeight, -1, c.key, c.colorType, 0, c.alpha, 0, nullptr), 0);
      ASSERT_EQ(InitMemImg(&weights, kWidth, kHeight, kMemImgChannel8), 0);
      ASSERT_EQ(MemImgBytesPerPixel(&weights), 1);
      for (int i = 0; i < kWidth * kHeight; ++i) Store(&picture, i % kWidth, i / kWidth, c.pixels[i]);

      FillMemImgRect(&weights, nullptr, kUntouched);
      DeriveBlendWeights(&weights, &picture, RECT{0, 0, kWidth, kHeight});
      const std::vector<std::uint8_t> expected = ThroughTheTable(c.weights);
      EXPECT_EQ(Weights(weights), expected);

      // A rectangle is read into the same pixels, and nothing else.
      FillMemImgRect(&weights, nullptr, kUntouched);
      DeriveBlendWeights(&weights, &picture, RECT{1, 1, kWidth - 1, kHeight});
      const std::vector<std::uint8_t> part = Weights(weights);
      for (int i = 0; i < kWidth * kHeight; ++i) {
        const int x = i % kWidth, y = i / kWidth;
        EXPECT_EQ(part[i], x >= 1 && x < kWidth - 1 && y >= 1 ? expected[i] : kUntouched) << i;
      }
      ReleaseMemImg(&picture);
      ReleaseMemImg(&weights);
    }
  }
}

}  // namespace
