// Where the mip levels an image carries lie in its pixel block.
#include <algorithm>

#include "image/base_image.h"
#include "image/dxt_decode.h"

namespace {

// Each level halves the side but never goes below 1: a side of 100 is 25 at level 2 and 1 from
// level 6 on.
int LevelSide(int side, int level) { return std::max(1, side >> level); }

std::int64_t LevelPitch(const BaseImage* image, int level) {
  const std::uint32_t kind = image->format.compressedKind;
  const int width = LevelSide(image->width, level);
  // A compressed level's rows are rows of 4 x 4 blocks: the block count across times the bytes per
  // block.
  if (kind != 0) return DxtBlocksAcross(width) * DxtBlockBytes(kind);
  // Only level 0 uses the stored pitch; later levels are packed tightly.
  return level == 0 ? image->pitch : std::int64_t{width} * image->format.bytesPerPixel;
}

std::int64_t LevelRows(const BaseImage* image, int level) {
  const int height = LevelSide(image->height, level);
  return image->format.compressedKind != 0 ? DxtBlocksAcross(height) : height;
}

}  // namespace

std::int64_t BaseImageLevelOffset(const BaseImage* image, int level) {
  std::int64_t offset = 0;
  // The sum of the levels before this one. For an uncompressed 8 x 8 image at 4 bytes with pitch
  // 32, level 2 starts at 256 + 64 = 320.
  for (int above = 0; above < level; ++above) offset += LevelPitch(image, above) * LevelRows(image, above);
  return offset;
}

BaseImageLevel GetBaseImageLevel(const BaseImage* image, int level) {
  return BaseImageLevel{static_cast<const std::uint8_t*>(image->pixels) + BaseImageLevelOffset(image, level),
                        static_cast<std::uint32_t>(LevelPitch(image, level)), LevelSide(image->width, level),
                        LevelSide(image->height, level)};
}
