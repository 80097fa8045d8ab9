// Blend weights read through the kernels' own source pixels. The
// transparent colour is matched on the colour channels alone: bits no
// channel covers carry no colour, and a picture converted anew may hold
// them otherwise than the key does.
#include "softrender/blend_weights.h"

#include <cstddef>

#include "image/blend_tables.h"
#include "softrender/pixel_formats.h"

namespace {

template <class Px, bool Alpha>
void DeriveRows(MEMIMG* weights, const MEMIMG* picture, const RECT& area) {
  using Source = SourcePixels<Px, false, Alpha>;
  const ColorFormat& format = *picture->data->colorFormat;
  const std::uint32_t colour = format.redMask | format.greenMask | format.blueMask;
  const std::uint32_t key = picture->data->transparentColor & colour;
  for (std::ptrdiff_t y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* from =
        picture->pixels + y * picture->data->pitch + static_cast<std::ptrdiff_t>(area.left) * Source::kBytes;
    std::uint8_t* to = weights->pixels + y * weights->data->pitch;
    for (std::ptrdiff_t x = area.left; x < area.right; ++x, from += Source::kBytes) {
      if constexpr (Alpha) to[x] = BlendImageAlphaTable[Source::AlphaOf(from)];
      else to[x] = BlendImageAlphaTable[(Px::Load(from) & colour) == key ? 0 : 255];
    }
  }
}

template <class Px>
void DeriveRowsOf(MEMIMG* weights, const MEMIMG* picture, const RECT& area) {
  if (picture->data->alphaFlag) DeriveRows<Px, true>(weights, picture, area);
  else DeriveRows<Px, false>(weights, picture, area);
}

}  // namespace

void DeriveBlendWeights(MEMIMG* weights, const MEMIMG* picture, const RECT& area) {
  if (picture->data->colorType == kMemImgRgb565) DeriveRowsOf<Rgb565>(weights, picture, area);
  else DeriveRowsOf<Rgb32>(weights, picture, area);
}
