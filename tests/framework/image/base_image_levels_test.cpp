// Where the mip levels an image carries lie: compressed levels in whole
// blocks however small or narrow, plain levels in tight rows after the
// first level's own pitch.
#include <gtest/gtest.h>

#include <cstdint>

#include "image/base_image.h"

namespace {

struct LevelCase {
  const char* name;
  std::uint32_t kind;  // 0: plain 32-bit
  int width, height;
  std::uint32_t pitch;  // level 0 of a plain image
  int level;
  std::int64_t offset;  // of `level` from the first level
  std::uint32_t levelPitch;
  int levelWidth, levelHeight;
};

const LevelCase kCases[] = {
    // 4 blocks, then 2 (8 x 2), then 1 (4 x 1): a quarter of the bytes
    // each would have put level 2 at 32 + 8.
    {"narrow DXT1", 1, 16, 4, 0, 2, 32 + 16, 8, 4, 1},
    {"DXT3 below one block", 3, 4, 4, 0, 2, 16 + 16, 16, 1, 1},
    {"DXT5 level 0", 5, 10, 6, 0, 0, 0, 48, 10, 6},
    {"plain with a padded first row", 0, 3, 3, 16, 1, 48, 4, 1, 1},
    {"plain 8 x 2", 0, 8, 2, 32, 3, 64 + 16 + 8, 4, 1, 1},
};

TEST(BaseImageLevelsTest, LevelsFollowOneAnotherInTheirOwnLayout) {
  for (const LevelCase& c : kCases) {
    BaseImage image{};
    MakeColorFormatArgb32(&image.format);
    image.format.compressedKind = c.kind;
    image.width = c.width;
    image.height = c.height;
    image.pitch = c.pitch;
    static std::uint8_t block[128];
    image.pixels = block;
    EXPECT_EQ(BaseImageLevelOffset(&image, c.level), c.offset) << c.name;
    const BaseImageLevel level = GetBaseImageLevel(&image, c.level);
    EXPECT_EQ(level.pixels - block, c.offset) << c.name;
    EXPECT_EQ(level.pitch, c.levelPitch) << c.name;
    EXPECT_EQ(level.width, c.levelWidth) << c.name;
    EXPECT_EQ(level.height, c.levelHeight) << c.name;
  }
}

}  // namespace
