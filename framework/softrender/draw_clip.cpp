// Clips a destination rectangle to the draw area and the destination.
#include "softrender/draw_clip.h"

#include <algorithm>

#include "softrender/draw_state.h"

DrawBox ClipToDrawArea(const MEMIMG* dst, std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom) {
  // A negative DrawArea left or top is raised to 0, so no box ever starts before the image's first
  // column or row.
  const std::int64_t clipLeft = std::max<std::int64_t>(DrawArea.left, 0);
  const std::int64_t clipTop = std::max<std::int64_t>(DrawArea.top, 0);
  // The box's far edge is kept at or above its near edge. With DrawArea.left 500 on a 320-wide
  // image, both bounds become 500, so clamp gets a valid range and every box collapses to zero
  // width.
  const std::int64_t clipRight = std::max(clipLeft, std::min<std::int64_t>(DrawArea.right, dst->width));
  const std::int64_t clipBottom = std::max(clipTop, std::min<std::int64_t>(DrawArea.bottom, dst->height));
  DrawBox box;
  // The bounds all come from 32-bit values, so clamping in 64 bits before the narrowing cast
  // leaves a result that always fits in int.
  box.left = static_cast<int>(std::clamp(left, clipLeft, clipRight));
  box.right = static_cast<int>(std::clamp(right, clipLeft, clipRight));
  box.top = static_cast<int>(std::clamp(top, clipTop, clipBottom));
  box.bottom = static_cast<int>(std::clamp(bottom, clipTop, clipBottom));
  return box;
}

bool CanDrawImage(const MEMIMG* dst, const MEMIMG* src, const MEMIMG* blend) {
  // The blend image is indexed with the source's offsets and one byte per pixel, so it must be
  // byte-sized and at least as large as the source.
  if (blend != nullptr && (MemImgBytesPerPixel(blend) != 1 || blend->width < src->width || blend->height < src->height))
    return false;
  return src->data->colorType == dst->data->colorType && dst->data->paletteFlag != 1 && dst->data->alphaFlag != 1;
}
