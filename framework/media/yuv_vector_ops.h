// The vector operations the YUV-to-RGB kernel is written in, once for
// SSE2 (sixteen pixels a step), once for AVX2 (thirty-two) and once for
// AVX-512BW (sixty-four). All widths work in 128-bit lanes: a wider
// register is SSE2 registers side by side, so the same unpacks and packs
// keep each pixel in its place and only the loads and the final stores
// order the lanes.
#pragma once

#include <immintrin.h>

#include <cstdint>

// Code between these two is compiled for processors with AVX2 (AVX-512BW),
// whatever the build targets; it is called only where the processor has it.
#if defined(__clang__)
#define WQ_BEGIN_AVX2 _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define WQ_BEGIN_AVX512 \
  _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw\"))), apply_to = function)")
#define WQ_END_AVX2 _Pragma("clang attribute pop")
#else
#define WQ_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define WQ_BEGIN_AVX512 _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw\")")
#define WQ_END_AVX2 _Pragma("GCC pop_options")
#endif
#define WQ_END_AVX512 WQ_END_AVX2

namespace yuv_ops {

struct Sse2Ops {
  using Int = __m128i;
  using Float = __m128;
  static constexpr int kPixels = 16;

  static Int Zero() { return _mm_setzero_si128(); }
  static Int Set16(std::int16_t value) { return _mm_set1_epi16(value); }
  static Int SetBytes(std::uint8_t value) { return _mm_set1_epi8(static_cast<char>(value)); }
  static Int Load(const std::uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
  // Half a step of bytes as 16-bit lanes, in the order that the 16-bit
  // unpacks of the result with itself give the two halves of a step.
  static Int LoadHalf(const std::uint8_t* bytes) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)), _mm_setzero_si128());
  }
  static Int Add16(Int a, Int b) { return _mm_add_epi16(a, b); }
  static Int Sub16(Int a, Int b) { return _mm_sub_epi16(a, b); }
  static Int MultiplyHigh16(Int a, Int b) { return _mm_mulhi_epi16(a, b); }
  static Int MultiplyLow16(Int a, Int b) { return _mm_mullo_epi16(a, b); }
  static Int ShiftLeft16(Int a, int bits) { return _mm_slli_epi16(a, bits); }
  static Int ShiftRightLogical16(Int a, int bits) { return _mm_srli_epi16(a, bits); }
  static Int ShiftRight32(Int a, int bits) { return _mm_srai_epi32(a, bits); }
  static Int UnpackLow8(Int a, Int b) { return _mm_unpacklo_epi8(a, b); }
  static Int UnpackHigh8(Int a, Int b) { return _mm_unpackhi_epi8(a, b); }
  static Int UnpackLow16(Int a, Int b) { return _mm_unpacklo_epi16(a, b); }
  static Int UnpackHigh16(Int a, Int b) { return _mm_unpackhi_epi16(a, b); }
  static Int PackSigned32(Int a, Int b) { return _mm_packs_epi32(a, b); }
  static Int PackUnsigned16(Int a, Int b) { return _mm_packus_epi16(a, b); }
  static Float ToFloat(Int a) { return _mm_cvtepi32_ps(a); }
  static Int Truncate(Float a) { return _mm_cvttps_epi32(a); }
  static Float SetFloat(float value) { return _mm_set1_ps(value); }
  static Float AddFloat(Float a, Float b) { return _mm_add_ps(a, b); }
  static Float SubFloat(Float a, Float b) { return _mm_sub_ps(a, b); }
  static Float MultiplyFloat(Float a, Float b) { return _mm_mul_ps(a, b); }
  // Four registers of four 32-bit pixels each, in pixel order.
  static void StorePixels(const Int quarters[4], std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), quarters[i]);
  }
};

WQ_BEGIN_AVX2

struct Avx2Ops {
  using Int = __m256i;
  using Float = __m256;
  static constexpr int kPixels = 32;

  static Int Zero() { return _mm256_setzero_si256(); }
  static Int Set16(std::int16_t value) { return _mm256_set1_epi16(value); }
  static Int SetBytes(std::uint8_t value) { return _mm256_set1_epi8(static_cast<char>(value)); }
  static Int Load(const std::uint8_t* bytes) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)); }
  // Bytes 0-7 in the low lane and 8-15 in the high one: doubled by the
  // in-lane unpacks, they cover pixels 0-15 and 16-31 as a full step's
  // lanes do.
  static Int LoadHalf(const std::uint8_t* bytes) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
  }
  static Int Add16(Int a, Int b) { return _mm256_add_epi16(a, b); }
  static Int Sub16(Int a, Int b) { return _mm256_sub_epi16(a, b); }
  static Int MultiplyHigh16(Int a, Int b) { return _mm256_mulhi_epi16(a, b); }
  static Int MultiplyLow16(Int a, Int b) { return _mm256_mullo_epi16(a, b); }
  static Int ShiftLeft16(Int a, int bits) { return _mm256_slli_epi16(a, bits); }
  static Int ShiftRightLogical16(Int a, int bits) { return _mm256_srli_epi16(a, bits); }
  static Int ShiftRight32(Int a, int bits) { return _mm256_srai_epi32(a, bits); }
  static Int UnpackLow8(Int a, Int b) { return _mm256_unpacklo_epi8(a, b); }
  static Int UnpackHigh8(Int a, Int b) { return _mm256_unpackhi_epi8(a, b); }
  static Int UnpackLow16(Int a, Int b) { return _mm256_unpacklo_epi16(a, b); }
  static Int UnpackHigh16(Int a, Int b) { return _mm256_unpackhi_epi16(a, b); }
  static Int PackSigned32(Int a, Int b) { return _mm256_packs_epi32(a, b); }
  static Int PackUnsigned16(Int a, Int b) { return _mm256_packus_epi16(a, b); }
  static Float ToFloat(Int a) { return _mm256_cvtepi32_ps(a); }
  static Int Truncate(Float a) { return _mm256_cvttps_epi32(a); }
  static Float SetFloat(float value) { return _mm256_set1_ps(value); }
  static Float AddFloat(Float a, Float b) { return _mm256_add_ps(a, b); }
  static Float SubFloat(Float a, Float b) { return _mm256_sub_ps(a, b); }
  static Float MultiplyFloat(Float a, Float b) { return _mm256_mul_ps(a, b); }
  // The quarters hold pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27 and
  // 12-15 | 28-31 (low lane | high lane): low lanes first, then high ones.
  static void StorePixels(const Int quarters[4], std::uint8_t* out) {
    for (int i = 0; i < 2; ++i) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * i),
                          _mm256_permute2x128_si256(quarters[2 * i], quarters[2 * i + 1], 0x20));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64 + 32 * i),
                          _mm256_permute2x128_si256(quarters[2 * i], quarters[2 * i + 1], 0x31));
    }
  }
};

WQ_END_AVX2

WQ_BEGIN_AVX512

// Integer steps only: with AVX-512 comes fused multiply-add, into which
// GCC would contract the single-precision formula, rounding it otherwise
// than the scalar one; those steps stay AVX2's.
struct Avx512Ops {
  using Int = __m512i;
  static constexpr int kPixels = 64;
  static constexpr __mmask32 kAll = 0xFFFFFFFF;  // every 16-bit lane
  static constexpr __mmask8 kAllPairs = 0xFF;    // every 64-bit lane

  static Int Zero() { return _mm512_setzero_si512(); }
  static Int Set16(std::int16_t value) { return _mm512_set1_epi16(value); }
  static Int SetBytes(std::uint8_t value) { return _mm512_set1_epi8(static_cast<char>(value)); }
  static Int Load(const std::uint8_t* bytes) { return _mm512_loadu_si512(bytes); }
  // Bytes 8k to 8k + 7 in lane k: doubled by the in-lane unpacks, they
  // cover pixels 16k to 16k + 15 as a full step's lanes do.
  static Int LoadHalf(const std::uint8_t* bytes) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)));
  }
  static Int Add16(Int a, Int b) { return _mm512_add_epi16(a, b); }
  static Int Sub16(Int a, Int b) { return _mm512_sub_epi16(a, b); }
  static Int MultiplyHigh16(Int a, Int b) { return _mm512_mulhi_epi16(a, b); }
  static Int MultiplyLow16(Int a, Int b) { return _mm512_mullo_epi16(a, b); }
  // The zero-masked forms: GCC's unmasked ones start from an undefined
  // register that -Wmaybe-uninitialized reports.
  static Int ShiftLeft16(Int a, int bits) { return _mm512_maskz_slli_epi16(kAll, a, static_cast<unsigned>(bits)); }
  static Int ShiftRightLogical16(Int a, int bits) {
    return _mm512_maskz_srli_epi16(kAll, a, static_cast<unsigned>(bits));
  }
  static Int UnpackLow8(Int a, Int b) { return _mm512_unpacklo_epi8(a, b); }
  static Int UnpackHigh8(Int a, Int b) { return _mm512_unpackhi_epi8(a, b); }
  static Int UnpackLow16(Int a, Int b) { return _mm512_unpacklo_epi16(a, b); }
  static Int UnpackHigh16(Int a, Int b) { return _mm512_unpackhi_epi16(a, b); }
  static Int PackSigned32(Int a, Int b) { return _mm512_packs_epi32(a, b); }
  static Int PackUnsigned16(Int a, Int b) { return _mm512_packus_epi16(a, b); }
  // Quarter q holds pixels 16k + 4q to 16k + 4q + 3 in lane k: the output's
  // register k is lane k of the four quarters, a 4 x 4 transpose of lanes.
  static void StorePixels(const Int quarters[4], std::uint8_t* out) {
    const Int low01 = _mm512_maskz_shuffle_i64x2(kAllPairs, quarters[0], quarters[1], 0x44);
    const Int low23 = _mm512_maskz_shuffle_i64x2(kAllPairs, quarters[2], quarters[3], 0x44);
    const Int high01 = _mm512_maskz_shuffle_i64x2(kAllPairs, quarters[0], quarters[1], 0xEE);
    const Int high23 = _mm512_maskz_shuffle_i64x2(kAllPairs, quarters[2], quarters[3], 0xEE);
    _mm512_storeu_si512(out, _mm512_maskz_shuffle_i64x2(kAllPairs, low01, low23, 0x88));
    _mm512_storeu_si512(out + 64, _mm512_maskz_shuffle_i64x2(kAllPairs, low01, low23, 0xDD));
    _mm512_storeu_si512(out + 128, _mm512_maskz_shuffle_i64x2(kAllPairs, high01, high23, 0x88));
    _mm512_storeu_si512(out + 192, _mm512_maskz_shuffle_i64x2(kAllPairs, high01, high23, 0xDD));
  }
};

WQ_END_AVX512

}  // namespace yuv_ops
