// Clipping of a kernel's destination rectangle: to DrawArea and to the
// destination image itself, with the rectangle given in 64 bits so that no
// position near the ends of the 32-bit range overflows; and the image
// checks. Inline, as every draw call clips and checks.
#pragma once

#include <algorithm>
#include <cstdint>

#include "image/memimg.h"
#include "softrender/draw_state.h"

struct DrawBox {
  int left;
  int top;
  int right;  // exclusive
  int bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

// [left, right) x [top, bottom) with left <= right and top <= bottom.
inline DrawBox ClipToDrawArea(const MEMIMG* dst, std::int64_t left, std::int64_t top, std::int64_t right,
                              std::int64_t bottom) {
  const std::int64_t clipLeft = std::max<std::int64_t>(DrawArea.left, 0);
  const std::int64_t clipTop = std::max<std::int64_t>(DrawArea.top, 0);
  const std::int64_t clipRight = std::max(clipLeft, std::min<std::int64_t>(DrawArea.right, dst->width));
  const std::int64_t clipBottom = std::max(clipTop, std::min<std::int64_t>(DrawArea.bottom, dst->height));
  DrawBox box;
  box.left = static_cast<int>(std::clamp(left, clipLeft, clipRight));
  box.right = static_cast<int>(std::clamp(right, clipLeft, clipRight));
  box.top = static_cast<int>(std::clamp(top, clipTop, clipBottom));
  box.bottom = static_cast<int>(std::clamp(bottom, clipTop, clipBottom));
  return box;
}

// The checks every image kernel makes before it draws: the colour types
// match, the destination is neither palettised nor carries alpha, and a
// blend image (when given) has one byte per pixel and covers the source.
inline bool CanDrawImage(const MEMIMG* dst, const MEMIMG* src, const MEMIMG* blend) {
  if (blend != nullptr && (MemImgBytesPerPixel(blend) != 1 || blend->width < src->width || blend->height < src->height))
    return false;
  return src->data->colorType == dst->data->colorType && dst->data->paletteFlag != 1 && dst->data->alphaFlag != 1;
}
