// Blend weights read through the kernels' own source pixels. The
// transparent colour is matched on the colour channels alone: bits no
// channel covers carry no colour, and a picture converted anew may hold
// them otherwise than the key does.
#include "softrender/blend_weights.h"

#include <cstddef>

#include "softrender/pixel_formats.h"

namespace {

template <class Px, bool Alpha>
void DeriveRows(MEMIMG* weights, const MEMIMG* picture, int width, int height) {
  using Source = SourcePixels<Px, false, Alpha>;
  const ColorFormat& format = *picture->data->colorFormat;
  const std::uint32_t colour = format.redMask | format.greenMask | format.blueMask;
  const std::uint32_t key = picture->data->transparentColor & colour;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = picture->pixels + static_cast<std::ptrdiff_t>(y) * picture->data->pitch;
    std::uint8_t* to = weights->pixels + static_cast<std::ptrdiff_t>(y) * weights->data->pitch;
    for (int x = 0; x < width; ++x, from += Source::kBytes) {
      if constexpr (Alpha) to[x] = static_cast<std::uint8_t>(Source::AlphaOf(from));
      else to[x] = (Px::Load(from) & colour) == key ? 0 : 255;
    }
  }
}

template <class Px>
void DeriveRowsOf(MEMIMG* weights, const MEMIMG* picture, int width, int height) {
  if (picture->data->alphaFlag) DeriveRows<Px, true>(weights, picture, width, height);
  else DeriveRows<Px, false>(weights, picture, width, height);
}

}  // namespace

void DeriveBlendWeights(MEMIMG* weights, const MEMIMG* picture, int width, int height) {
  if (picture->data->colorType == kMemImgRgb565) DeriveRowsOf<Rgb565>(weights, picture, width, height);
  else DeriveRowsOf<Rgb32>(weights, picture, width, height);
}
