// The mix works on 16-bit lanes: the channels of a pixel pair unpacked
// from bytes. An opaque source's difference is taken times 128 by its
// weight times 2 in one signed high product, the same floor as
// (s - d) * b / 256. Eight weights of 0 leave the pixels as they are, and
// eight of 255 (the inside of a border, as common as its outside) take a
// shortcut on whole bytes: floor((s - d) * 255 / 256) is s - d less 1 where
// s > d and s - d where not, so each channel becomes max(s - 1, min(s, d)),
// s - 1 floored at 0. A source with alpha has a weight W = b * a (or b * 256
// where keyed and opaque) of up to 16 bits, which no signed product takes:
// the difference's unsigned high product by W, less W where the difference
// is negative, is floor((s - d) * W / 65536) exactly. The fourth channel's
// lanes are given weight 0, which keeps d there.
#include "softrender/weighted_mix_avx2.h"

#include <immintrin.h>

#include <cstring>

namespace rgb32 {

namespace {

// d + floor((s - d) * b / 256) in each 16-bit lane, given b * 2.
__attribute__((target("avx2"))) inline __m256i Mix(__m256i s, __m256i d, __m256i doubledWeights) {
  return _mm256_add_epi16(d, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, d), 7), doubledWeights));
}

// Eight pixels mixed by their weights b (eight bytes in each 64-bit lane).
__attribute__((target("avx2"))) inline __m256i MixEight(__m256i s, __m256i d, __m256i b) {
  // Each 128-bit half unpacks two pairs of its four pixels: pixels 0, 1
  // (low) and 2, 3 (high) of the half; the weight byte of each goes to the
  // low byte of its three colour lanes.
  const __m256i lowPairWeights = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, -1, -1, 1, -1, 1, -1, 1, -1, -1, -1, 4, -1, 4,
                                                  -1, 4, -1, -1, -1, 5, -1, 5, -1, 5, -1, -1, -1);
  const __m256i highPairWeights = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, -1, -1, 3, -1, 3, -1, 3, -1, -1, -1, 6, -1, 6,
                                                   -1, 6, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_slli_epi16(_mm256_shuffle_epi8(b, lowPairWeights), 1);
  const __m256i high = _mm256_slli_epi16(_mm256_shuffle_epi8(b, highPairWeights), 1);
  const __m256i mixedLow = Mix(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), low);
  const __m256i mixedHigh = Mix(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), high);
  return _mm256_packus_epi16(mixedLow, mixedHigh);
}

// Eight pixels mixed by weight 255, d's fourth byte kept.
__attribute__((target("avx2"))) inline __m256i MixEightWhole(__m256i s, __m256i d) {
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i mixed = _mm256_max_epu8(_mm256_subs_epu8(s, _mm256_set1_epi8(1)), _mm256_min_epu8(s, d));
  return _mm256_or_si256(_mm256_and_si256(colour, mixed), _mm256_andnot_si256(colour, d));
}

// Eight opaque pixels drawn by their weights; the transparent colour is
// left out.
template <bool Keyed>
__attribute__((target("avx2"))) inline __m256i DrawOpaqueEight(__m256i s, __m256i d, std::uint64_t eight,
                                                               __m256i keyLanes) {
  const __m256i drawn = eight == ~std::uint64_t{0} ? MixEightWhole(s, d)
                                                   : MixEight(s, d, _mm256_set1_epi64x(static_cast<long long>(eight)));
  if constexpr (Keyed) return _mm256_blendv_epi8(drawn, d, _mm256_cmpeq_epi32(s, keyLanes));
  else return drawn;
}

// Each pixel's weight W in its 32-bit lane: b * a, or b * 256 where a keyed
// source is opaque. Alpha 0 gives 0, which a mix draws as no change.
template <bool Keyed>
__attribute__((target("avx2"))) inline __m256i AlphaWeights(__m256i s, std::uint64_t eight) {
  const __m256i b = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight)));
  const __m256i alpha = _mm256_srli_epi32(s, 24);
  const __m256i byAlpha = _mm256_mullo_epi16(b, alpha);
  if constexpr (!Keyed) return byAlpha;
  const __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255));
  return _mm256_blendv_epi8(byAlpha, _mm256_slli_epi32(b, 8), opaque);
}

// d + floor((s - d) * W / 65536) in each 16-bit lane, W unsigned.
__attribute__((target("avx2"))) inline __m256i MixBy16BitWeights(__m256i s, __m256i d, __m256i weights) {
  const __m256i difference = _mm256_sub_epi16(s, d);
  const __m256i negative = _mm256_and_si256(_mm256_srai_epi16(difference, 15), weights);
  return _mm256_add_epi16(d, _mm256_sub_epi16(_mm256_mulhi_epu16(difference, weights), negative));
}

// Eight pixels mixed by their weights W (the low 16 bits of each 32-bit
// lane), which go to the three colour lanes of their pixels.
__attribute__((target("avx2"))) inline __m256i MixEightBy16BitWeights(__m256i s, __m256i d, __m256i w) {
  const __m256i lowPairWeights = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 4, 5, 4, 5, 4, 5, -1, -1, 0, 1, 0, 1, 0, 1,
                                                  -1, -1, 4, 5, 4, 5, 4, 5, -1, -1);
  const __m256i highPairWeights = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, -1, -1, 12, 13, 12, 13, 12, 13, -1, -1, 8, 9, 8, 9,
                                                   8, 9, -1, -1, 12, 13, 12, 13, 12, 13, -1, -1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i mixedLow = MixBy16BitWeights(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                             _mm256_shuffle_epi8(w, lowPairWeights));
  const __m256i mixedHigh = MixBy16BitWeights(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                              _mm256_shuffle_epi8(w, highPairWeights));
  return _mm256_packus_epi16(mixedLow, mixedHigh);
}

template <bool Alpha, bool Keyed>
__attribute__((target("avx2"))) int MixRow(std::uint8_t* destination, const std::uint8_t* source,
                                           const std::uint8_t* weights, int count, std::uint32_t key) {
  const __m256i keyLanes = _mm256_set1_epi32(static_cast<int>(key));
  int done = 0;
  for (; done + 8 <= count; done += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, weights + done, 8);
    if (eight == 0) continue;
    std::uint8_t* at = destination + 4 * done;
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * done));
    __m256i drawn;
    if constexpr (Alpha) {
      const __m256i w = AlphaWeights<Keyed>(s, eight);
      if (_mm256_testz_si256(w, w)) continue;
      drawn = MixEightBy16BitWeights(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), w);
    } else {
      drawn = DrawOpaqueEight<Keyed>(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), eight, keyLanes);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), drawn);
  }
  return done;
}

}  // namespace

namespace {
// Set only by a test that runs the path of processors without AVX2.
bool g_wideMixTurnedOff = false;
}  // namespace

bool UsesWideWeightedMix() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !g_wideMixTurnedOff;
}

void UseWideWeightedMix(bool use) { g_wideMixTurnedOff = !use; }

template <bool Alpha, bool Keyed>
int MixWeightedRowWide(std::uint8_t* destination, const std::uint8_t* source, const std::uint8_t* weights, int count,
                       std::uint32_t key) {
  return MixRow<Alpha, Keyed>(destination, source, weights, count, key);
}

template int MixWeightedRowWide<false, false>(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                                              std::uint32_t);
template int MixWeightedRowWide<false, true>(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                                             std::uint32_t);
template int MixWeightedRowWide<true, false>(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                                             std::uint32_t);
template int MixWeightedRowWide<true, true>(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                                            std::uint32_t);

}  // namespace rgb32
