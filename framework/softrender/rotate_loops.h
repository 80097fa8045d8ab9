// The pixel loops of the rotated blit: every pixel of the box takes the
// source texel under its stepped 14.18 position, found through the call's
// row tables, and is drawn by the pixel library under the rules the
// triangle kernel shares. Each row is first cut to the span whose positions
// fall inside the source, worked out exactly from the row's start and
// steps, so the pixels in between need no bounds test; the pixels outside
// the span are the ones a per-pixel test would skip.
#pragma once

#include <algorithm>

#include "softrender/alpha_rows_sse2.h"
#include "softrender/kernel_loops.h"
#include "softrender/loop_table.h"
#include "softrender/pixel_ops.h"
#include "softrender/rotate_mapping.h"
#include "softrender/weighted_groups_rgb32.h"

// What the rotated blit hands to its loop.
struct RotateJob {
  const std::uint8_t* const* sourceRows;  // first pixel of each source row
  const std::uint8_t* const* blendRows;   // first byte of each blend-image row, or null
  std::uint8_t* destination;              // the box's first pixel
  std::ptrdiff_t destinationPitch;
  int width;  // of the box
  int height;
  std::int64_t u0, v0, stepU, stepV, rowU, rowV;  // the inverse mapping, 14.18
  std::int64_t uLimit, vLimit;                    // source width and height, 14.18
  PixelContext pixel;
};
using RotateLoopFn = void (*)(const RotateJob&);

template <class Px, bool Palette>
struct RotateBlitKernel {
  using LoopFn = RotateLoopFn;
  static constexpr Combo Fold(Combo combo) { return CanonicalCombo<TrianglePolicy>(combo, Palette); }
  template <Combo C>
  static void Loop(const RotateJob& job);
};

namespace rotate_span {

inline std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  if (value % divisor != 0 && (value < 0) != (divisor < 0)) --quotient;
  return quotient;
}
inline std::int64_t CeilDiv(std::int64_t value, std::int64_t divisor) { return -FloorDiv(-value, divisor); }

// Narrows [first, last] to the i for which 0 <= start + i x step < limit.
inline void Narrow(std::int64_t start, std::int64_t step, std::int64_t limit, std::int64_t& first, std::int64_t& last) {
  if (step == 0) {
    if (start < 0 || start >= limit) last = first - 1;
    return;
  }
  const std::int64_t low = step > 0 ? CeilDiv(-start, step) : CeilDiv(limit - 1 - start, step);
  const std::int64_t high = step > 0 ? FloorDiv(limit - 1 - start, step) : FloorDiv(-start, step);
  first = std::max(first, low);
  last = std::min(last, high);
}

}  // namespace rotate_span

namespace rotate_groups {

// Keyed alpha pixels through a mapping that keeps rows (no turn beyond
// mirroring: stepV and rowU are 0), as most sprites are drawn: every row
// of the box takes the same columns of one source row, so the columns'
// offsets are worked out once and each row gathers its texels four at a
// time. False (nothing drawn) for another mapping or a box too wide for
// the table.
template <class Px, bool Palette, Combo C>
bool DrawRowKeepingKeyedAlpha32(const RotateJob& job) {
  constexpr int kMaxWidth = 1024;
  if (job.stepV != 0 || job.rowU != 0 || job.width > kMaxWidth) return false;
  std::int64_t first = 0, last = job.width - 1;
  rotate_span::Narrow(job.u0, job.stepU, job.uLimit, first, last);
  const int count = static_cast<int>(last - first + 1);
  if (count <= 0) return true;
  std::int32_t offsets[kMaxWidth];
  std::int64_t u = job.u0 + first * job.stepU;
  for (int i = 0; i < count; ++i, u += job.stepU) offsets[i] = static_cast<std::int32_t>((u >> kFixedShift) * 4);
  std::uint8_t* destinationRow = job.destination + first * Px::kBytes;
  std::int64_t v = job.v0;
  for (int row = 0; row < job.height; ++row, v += job.rowV, destinationRow += job.destinationPitch) {
    if (v < 0 || v >= job.vLimit) continue;
    const std::uint8_t* sourceRow = job.sourceRows[v >> kFixedShift];
    const auto at = [&](int i) { return static_cast<int>(LoadU32(sourceRow + offsets[i])); };
    int i = 0;
    for (; i + 4 <= count; i += 4)
      DrawKeyedAlphaGroup32(_mm_setr_epi32(at(i), at(i + 1), at(i + 2), at(i + 3)), destinationRow + i * Px::kBytes);
    for (; i < count; ++i)
      DrawSourcePixel<Px, Palette, C, TrianglePolicy>(sourceRow + offsets[i], nullptr, destinationRow + i * Px::kBytes,
                                                      job.pixel);
  }
  return true;
}

}  // namespace rotate_groups

template <class Px, bool Palette>
template <Combo C>
void RotateBlitKernel<Px, Palette>::Loop(const RotateJob& job) {
  using Source = SourcePixels<Px, Palette, C.alpha>;
  constexpr bool kKeyedAlphaCopy = kDrawsKeyedAlphaGroups<Px::kBytes, Palette, C>;
  if constexpr (kKeyedAlphaCopy)
    if (rotate_groups::DrawRowKeepingKeyedAlpha32<Px, Palette, C>(job)) return;
  std::int64_t rowU = job.u0, rowV = job.v0;
  std::uint8_t* destinationRow = job.destination;
  for (int row = 0; row < job.height;
       ++row, rowU += job.rowU, rowV += job.rowV, destinationRow += job.destinationPitch) {
    std::int64_t first = 0, last = job.width - 1;
    rotate_span::Narrow(rowU, job.stepU, job.uLimit, first, last);
    rotate_span::Narrow(rowV, job.stepV, job.vLimit, first, last);
    std::int64_t u = rowU + first * job.stepU, v = rowV + first * job.stepV;
    std::uint8_t* dp = destinationRow + first * Px::kBytes;
    const auto texel = [&](std::int64_t atU, std::int64_t atV) {
      return job.sourceRows[atV >> kFixedShift] + (atU >> kFixedShift) * Source::kBytes;
    };
    if constexpr (kDrawsWeightedGroups<Px::kBytes, Palette, C>) {
      rgb32::DrawWeightedSpan<C, TrianglePolicy, false>(dp, static_cast<int>(last - first + 1), job.pixel, [&](int k) {
        const std::int64_t atU = u + k * job.stepU, atV = v + k * job.stepV;
        return rgb32::WeightedTexel{texel(atU, atV), job.blendRows[atV >> kFixedShift] + (atU >> kFixedShift)};
      });
      continue;
    }
    std::int64_t i = first;
    if constexpr (kKeyedAlphaCopy) {
      // Four texels gathered, then drawn as the plain blit draws a group.
      for (; i + 3 <= last; i += 4, u += 4 * job.stepU, v += 4 * job.stepV, dp += 4 * Px::kBytes) {
        const auto at = [&](int k) { return static_cast<int>(LoadU32(texel(u + k * job.stepU, v + k * job.stepV))); };
        DrawKeyedAlphaGroup32(_mm_setr_epi32(at(0), at(1), at(2), at(3)), dp);
      }
    }
    for (; i <= last; ++i, u += job.stepU, v += job.stepV, dp += Px::kBytes) {
      const std::int64_t column = u >> kFixedShift, sourceRow = v >> kFixedShift;
      const std::uint8_t* sp = texel(u, v);
      const std::uint8_t* bp = C.blend ? job.blendRows[sourceRow] + column : nullptr;
      DrawSourcePixel<Px, Palette, C, TrianglePolicy>(sp, bp, dp, job.pixel);
    }
  }
}
