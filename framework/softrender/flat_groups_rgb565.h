// One colour drawn onto eight RGB565 pixels at a time with SSE2, by the
// operation of each blend mode as DrawFlatColour does it on one pixel. A
// pixel is one 16-bit lane; the fields are taken apart lane-wise. The
// blends add Diff(p, k), k x p / 255 truncated toward zero, computed as the
// magnitude |k| x p (at most 63 x 255) times 0x8081 shifted right by 23,
// which is the exact quotient for every 16-bit value, with k's sign put
// back. The add and subtract run the per-pixel packed steps on the pixels
// widened to 32-bit lanes, whose carries reach bit 16.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "softrender/packed_arith.h"
#include "softrender/pixel_context.h"
#include "softrender/pixel_ops_rgb565.h"

namespace rgb565 {

template <int Mode>
class FlatGroups {
 public:
  FlatGroups(std::uint32_t s, const PixelContext& c) : param_(_mm_set1_epi16(static_cast<short>(c.param))) {
    if constexpr (Mode == 2 || Mode == 3) {
      const std::uint32_t t = PerField(
          0, s, c, [&c](std::uint32_t, std::uint32_t sf, int, const std::uint32_t*) { return c.paramRow[sf]; });
      colour_ = _mm_set1_epi32(static_cast<int>(t));
    } else {
      colour_ = _mm_set1_epi16(static_cast<short>(Mode == 10 ? ~s : s));
    }
  }

  __m128i Draw(__m128i d) const {
    if constexpr (Mode == 0) {
      return colour_;
    } else if constexpr (Mode == 2 || Mode == 3) {
      const __m128i zero = _mm_setzero_si128();
      return Narrow(Packed(_mm_unpacklo_epi16(d, zero)), Packed(_mm_unpackhi_epi16(d, zero)));
    } else {
      return _mm_or_si128(_mm_or_si128(Field<0, 5>(d), Field<5, 6>(d)), Field<11, 5>(d));
    }
  }

 private:
  __m128i Packed(__m128i d) const {
    const auto dl = reinterpret_cast<Lanes32>(d), t = reinterpret_cast<Lanes32>(colour_);
    if constexpr (Mode == 2) return reinterpret_cast<__m128i>(SaturatingAdd<kPacked565, true>(dl, t));
    else return reinterpret_cast<__m128i>(SaturatingSubtract<kPacked565>(dl, t));
  }

  // The low 16 bits of every 32-bit lane, as a store of the pixel keeps.
  static __m128i Narrow(__m128i low, __m128i high) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(low, 16), 16), _mm_srai_epi32(_mm_slli_epi32(high, 16), 16));
  }

  // The new field of `Bits` bits at `Shift`, in place.
  template <int Shift, int Bits>
  __m128i Field(__m128i d) const {
    const __m128i mask = _mm_set1_epi16((1 << Bits) - 1);
    const __m128i df = _mm_and_si128(_mm_srli_epi16(d, Shift), mask);
    const __m128i sf = _mm_and_si128(_mm_srli_epi16(colour_, Shift), mask);
    const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(df, sf), Bits);
    if constexpr (Mode == 4) return _mm_slli_epi16(product, Shift);
    const __m128i k = _mm_sub_epi16(Mode == 11 ? product : sf, df);
    const __m128i sign = _mm_srai_epi16(k, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(k, sign), sign);
    const __m128i quotient = _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_mullo_epi16(magnitude, param_), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    const __m128i diff = _mm_sub_epi16(_mm_xor_si128(quotient, sign), sign);
    return _mm_slli_epi16(_mm_add_epi16(df, diff), Shift);
  }

  __m128i param_;
  __m128i colour_;  // the colour in every pixel (inverted for mode 10), or the added pixel of modes 2 and 3
};

}  // namespace rgb565
