// Four 32-bit pixels of a direct-colour source weighed by a blend image,
// drawn at once with SSE2, exactly as the per-pixel operation draws each.
// Every such pixel, untinted, comes down to one weight W per pixel below
// 65,536 (b is the blend-image byte, a the pixel's alpha where it is used,
// p the parameter):
//   modes 0, 1, 10, 11: d + floor((x - d) * W / 65536) per channel, with
//     W = b * 256 (mode 0 without alpha: the mix over 256), b * a (mode 0
//     with alpha), b * p (the others);
//   modes 2 and 3: the pixel added or subtracted with its channels
//     floor(s * W / 65536), W = b * p;
//   mode 4: floor(d * s * W / 65536) per channel, W = b.
// A pixel with alpha between 0 and 255 in a mode other than 0 takes three
// factors and a 24-bit weight: a group holding one is left to the pixel
// library. The mix's signed product (x - d) * W is one 16-bit high product
// where W fits 15 bits, or is b * 256 (taken as (x - d) * 128 by b * 2);
// else it goes through pmaddwd as (x - d) * (W / 2 rounded down) +
// (x - d) * (W / 2 rounded up). Every floor is the per-pixel one.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "softrender/blend_combo.h"
#include "softrender/packed_arith.h"
#include "softrender/pixel_context.h"
#include "softrender/pixel_ops.h"

// The weighted combinations these groups draw, for a destination of
// PixelBytes and a source of that colour type.
template <int PixelBytes, bool Palette, Combo C>
inline constexpr bool kDrawsWeightedGroups =
    PixelBytes == 4 && !Palette && C.blend && !C.tint && (C.mode == 0 || !C.alpha || C.keyed);

namespace rgb32 {

// Four blend-image bytes side by side, one to a 32-bit lane.
inline __m128i AdjacentWeights(const std::uint8_t* at) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(LoadU32(at)));
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
}

template <Combo C, class Policy>
class WeightedGroups {
 public:
  explicit WeightedGroups(const PixelContext& c)
      : param_(_mm_set1_epi32(static_cast<int>(c.param))), key_(_mm_set1_epi32(static_cast<int>(c.key))) {}

  // Draws the source pixels s, weighed by b (the blend-image weights 0 to
  // 255, one to a 32-bit lane), onto the four pixels at dp. False, with
  // nothing drawn, for a group the pixel library must draw.
  bool Draw(__m128i s, __m128i b, std::uint8_t* dp) const {
    const __m128i zero = _mm_setzero_si128();
    __m128i weight, drawn = _mm_cmpeq_epi32(zero, zero);
    if constexpr (C.alpha) {
      const __m128i alpha = _mm_srli_epi32(s, 24);
      const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
      if constexpr (C.mode == 0) {
        // Alpha 0 gives weight 0, which a mix draws as no change.
        const __m128i byAlpha = _mm_mullo_epi16(b, alpha);
        weight = C.keyed ? Select(opaque, _mm_slli_epi32(b, 8), byAlpha) : byAlpha;
      } else {
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(_mm_or_si128(opaque, clear)) != 0xFFFF) return false;
        weight = FactorOf(b);
        // A keyed alpha 0 is left out, or multiplied by weight 0.
        if constexpr (C.mode == 4 && Policy::kKeyedClearMultiplies) weight = _mm_and_si128(opaque, weight);
        else drawn = opaque;
      }
    } else {
      weight = C.mode == 0 ? _mm_slli_epi32(b, 8) : FactorOf(b);
      if constexpr (C.keyed) drawn = _mm_xor_si128(_mm_cmpeq_epi32(s, key_), drawn);
    }
    constexpr bool kMix = C.mode == 0 || C.mode == 1 || C.mode == 10 || C.mode == 11;
    if constexpr (kMix) {
      weight = _mm_and_si128(weight, drawn);
      drawn = _mm_xor_si128(_mm_cmpeq_epi32(weight, zero), _mm_cmpeq_epi32(zero, zero));
    }
    if (_mm_movemask_epi8(drawn) == 0) return true;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    __m128i result;
    if constexpr (kMix) result = Mixed(s, d, weight);
    else if constexpr (C.mode == 4) result = Multiplied(s, d, weight);
    else result = Added(s, d, weight);
    if constexpr (!kMix) result = Select(drawn, result, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), result);
    return true;
  }

 private:
  static __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
  }

  // The weight of a pixel whose alpha plays no part: b times the
  // parameter, or b alone for the multiply.
  __m128i FactorOf(__m128i b) const { return C.mode == 4 ? b : _mm_mullo_epi16(b, param_); }

  // Each pixel's 16-bit weight in the four 16-bit lanes of its channels,
  // for pixels 0 and 1 (low) or 2 and 3.
  static __m128i ChannelWeights(__m128i weight, bool high) {
    const __m128i doubled = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
    return high ? _mm_unpackhi_epi32(doubled, doubled) : _mm_unpacklo_epi32(doubled, doubled);
  }

  // d + floor((x - d) * W / 65536) on the three colour channels of two
  // pixels (16-bit lanes); the fourth lane's difference is dropped, so it
  // keeps d. Narrow: one signed high product, (x - d) * 2^kShift by
  // W / 2^kShift, each within 16 bits (weights holds the latter in every
  // lane of its pixel's channels).
  template <int kShift>
  static __m128i MixNarrow(__m128i x, __m128i d, __m128i weights) {
    const __m128i difference = _mm_and_si128(_mm_sub_epi16(x, d), ColourLanes());
    return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(difference, kShift), weights));
  }
  // Wide: through pmaddwd, halves holding each pixel's W / 2 rounded down
  // and up in one 32-bit lane; first is the pixel in the low lanes.
  static __m128i MixWide(__m128i x, __m128i d, __m128i halves, int first) {
    const __m128i difference = _mm_and_si128(_mm_sub_epi16(x, d), ColourLanes());
    const __m128i pairLow = _mm_unpacklo_epi16(difference, difference);
    const __m128i pairHigh = _mm_unpackhi_epi16(difference, difference);
    const __m128i low = first == 0 ? _mm_shuffle_epi32(halves, 0x00) : _mm_shuffle_epi32(halves, 0xAA);
    const __m128i high = first == 0 ? _mm_shuffle_epi32(halves, 0x55) : _mm_shuffle_epi32(halves, 0xFF);
    const __m128i stepLow = _mm_srai_epi32(_mm_madd_epi16(pairLow, low), 16);
    const __m128i stepHigh = _mm_srai_epi32(_mm_madd_epi16(pairHigh, high), 16);
    return _mm_add_epi16(d, _mm_packs_epi32(stepLow, stepHigh));
  }
  static __m128i ColourLanes() { return _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0); }

  static __m128i Mixed(__m128i s, __m128i d, __m128i weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i x = C.mode == 10 ? _mm_xor_si128(s, _mm_cmpeq_epi32(zero, zero)) : s;
    const __m128i dLow = _mm_unpacklo_epi8(d, zero), dHigh = _mm_unpackhi_epi8(d, zero);
    __m128i xLow = _mm_unpacklo_epi8(x, zero), xHigh = _mm_unpackhi_epi8(x, zero);
    if constexpr (C.mode == 11) {
      xLow = _mm_srli_epi16(_mm_mullo_epi16(xLow, dLow), 8);
      xHigh = _mm_srli_epi16(_mm_mullo_epi16(xHigh, dHigh), 8);
    }
    if constexpr (C.mode == 0 && !C.alpha) {
      // W = b * 256: the difference times 128 by b * 2.
      const __m128i narrowed = _mm_srli_epi32(weight, 7);
      return _mm_packus_epi16(MixNarrow<7>(xLow, dLow, ChannelWeights(narrowed, false)),
                              MixNarrow<7>(xHigh, dHigh, ChannelWeights(narrowed, true)));
    }
    if (_mm_movemask_epi8(_mm_cmpgt_epi32(weight, _mm_set1_epi32(0x7FFF))) == 0)
      return _mm_packus_epi16(MixNarrow<0>(xLow, dLow, ChannelWeights(weight, false)),
                              MixNarrow<0>(xHigh, dHigh, ChannelWeights(weight, true)));
    const __m128i lower = _mm_srli_epi32(weight, 1);
    const __m128i halves = _mm_or_si128(lower, _mm_slli_epi32(_mm_sub_epi32(weight, lower), 16));
    return _mm_packus_epi16(MixWide(xLow, dLow, halves, 0), MixWide(xHigh, dHigh, halves, 2));
  }

  // The source's channels scaled by W / 65536 and added or subtracted with
  // the whole-pixel steps of the per-pixel path; the fourth byte scaled is 0.
  static __m128i Added(__m128i s, __m128i d, __m128i weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i scaledLow = _mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), ChannelWeights(weight, false));
    const __m128i scaledHigh = _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), ChannelWeights(weight, true));
    const __m128i t = _mm_and_si128(_mm_packus_epi16(scaledLow, scaledHigh), _mm_set1_epi32(0x00FFFFFF));
    const auto dl = reinterpret_cast<Lanes32>(d), tl = reinterpret_cast<Lanes32>(t);
    if constexpr (C.mode == 2) return reinterpret_cast<__m128i>(SaturatingAdd<kPacked32, true>(dl, tl));
    else return reinterpret_cast<__m128i>(SaturatingSubtract<kPacked32>(dl, tl));
  }

  // floor(d * s * W / 65536) per colour channel; the fourth byte keeps d.
  static __m128i Multiplied(__m128i s, __m128i d, __m128i weight) {
    const __m128i zero = _mm_setzero_si128();
    const auto product = [&](__m128i sHalf, __m128i dHalf, bool high) {
      return _mm_mulhi_epu16(_mm_mullo_epi16(sHalf, dHalf), ChannelWeights(weight, high));
    };
    const __m128i low = product(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), false);
    const __m128i high = product(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), true);
    return Select(_mm_set1_epi32(0x00FFFFFF), _mm_packus_epi16(low, high), d);
  }

  __m128i param_;
  __m128i key_;
};

// A drawn pixel's source pixel and blend-image byte.
struct WeightedTexel {
  const std::uint8_t* source;
  const std::uint8_t* blend;
};

// Draws count pixels from dp on, the i-th from fetch(i), four at a time
// (Adjacent: each group's source pixels and blend-image bytes lie side by
// side, and are read at once); a group the SSE2 code leaves, and the last
// pixels, go one by one.
template <Combo C, class Policy, bool Adjacent, class Fetch>
void DrawWeightedSpan(std::uint8_t* dp, int count, const PixelContext& context, Fetch fetch) {
  const WeightedGroups<C, Policy> groups(context);
  int i = 0;
  for (; i + 4 <= count; i += 4, dp += 16) {
    const WeightedTexel t[4] = {fetch(i), fetch(i + 1), fetch(i + 2), fetch(i + 3)};
    const auto at = [&](int k) { return static_cast<int>(LoadU32(t[k].source)); };
    const __m128i s = Adjacent ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(t[0].source))
                               : _mm_setr_epi32(at(0), at(1), at(2), at(3));
    const __m128i b =
        Adjacent ? AdjacentWeights(t[0].blend) : _mm_setr_epi32(*t[0].blend, *t[1].blend, *t[2].blend, *t[3].blend);
    if (groups.Draw(s, b, dp)) continue;
    for (int k = 0; k < 4; ++k) DrawSourcePixel<Rgb32, false, C, Policy>(t[k].source, t[k].blend, dp + 4 * k, context);
  }
  for (; i < count; ++i, dp += 4) {
    const WeightedTexel t = fetch(i);
    DrawSourcePixel<Rgb32, false, C, Policy>(t.source, t.blend, dp, context);
  }
}

}  // namespace rgb32
