// One colour drawn onto four 32-bit pixels at a time with SSE2, by the
// operation of each blend mode as DrawFlatColour does it on one pixel. The
// weighted modes work on 16-bit lanes, one per channel: every sum they
// form, d x keep + term, stays at or below 255 x 256, so the lanes never
// wrap and the shift by 8 gives the per-pixel result exactly. The fourth
// byte's lane keeps d (a keep of 256 and no term). The add and subtract run
// the per-pixel packed steps on 32-bit lanes.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "softrender/packed_arith.h"
#include "softrender/pixel_context.h"
#include "softrender/pixel_ops_rgb32.h"

namespace rgb32 {

template <int Mode>
class FlatGroups {
 public:
  FlatGroups(std::uint32_t s, const PixelContext& c) {
    const std::uint32_t x = Mode == 10 ? ~s : s;
    const auto channel = [x](int shift) { return static_cast<int>((x >> shift) & 0xFF); };
    const int p = static_cast<int>(c.param);
    if constexpr (Mode == 0) {
      colour_ = _mm_set1_epi32(static_cast<int>(s));
    } else if constexpr (Mode == 2 || Mode == 3) {
      const std::uint32_t t = PerChannel(0, s, [&c](std::uint32_t, std::uint32_t sc) { return c.paramRow[sc]; });
      colour_ = _mm_set1_epi32(static_cast<int>(t));
    } else {
      multiplier_ = Channels(channel(0), channel(8), channel(16), 256);
      keep_ = Channels(256 - p, 256 - p, 256 - p, 256);
      weight_ = Channels(p, p, p, 0);
      term_ = Channels(channel(0) * p, channel(8) * p, channel(16) * p, 0);
    }
  }

  __m128i Draw(__m128i d) const {
    if constexpr (Mode == 0) {
      return colour_;
    } else if constexpr (Mode == 2 || Mode == 3) {
      const auto dl = reinterpret_cast<Lanes32>(d), t = reinterpret_cast<Lanes32>(colour_);
      if constexpr (Mode == 2) return reinterpret_cast<__m128i>(SaturatingAdd<kPacked32, true>(dl, t));
      else return reinterpret_cast<__m128i>(SaturatingSubtract<kPacked32>(dl, t));
    } else {
      const __m128i zero = _mm_setzero_si128();
      return _mm_packus_epi16(Half(_mm_unpacklo_epi8(d, zero)), Half(_mm_unpackhi_epi8(d, zero)));
    }
  }

 private:
  // Two pixels' worth of one value per channel.
  static __m128i Channels(int blue, int green, int red, int fourth) {
    return _mm_setr_epi16(static_cast<short>(blue), static_cast<short>(green), static_cast<short>(red),
                          static_cast<short>(fourth), static_cast<short>(blue), static_cast<short>(green),
                          static_cast<short>(red), static_cast<short>(fourth));
  }

  // Two pixels, one channel per 16-bit lane.
  __m128i Half(__m128i d) const {
    const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(d, multiplier_), 8);
    if constexpr (Mode == 4) return product;
    const __m128i term = Mode == 11 ? _mm_mullo_epi16(product, weight_) : term_;
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, keep_), term), 8);
  }

  __m128i colour_{};      // modes 0, 2 and 3: the stored or added pixel
  __m128i multiplier_{};  // modes 4 and 11: the colour's channels
  __m128i keep_{};        // the destination's share, 256 - p
  __m128i weight_{};      // mode 11: p
  __m128i term_{};        // modes 1 and 10: the colour's share, x times p
};

}  // namespace rgb32
