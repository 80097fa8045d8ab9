// A row of pixels drawn in one colour by a blend mode: groups of pixels
// with SSE2 (the destination's FlatGroups), the rest by the per-pixel
// operation, with the same result as DrawFlatColour on every pixel. A
// long blended row starts with single pixels up to a 16-byte boundary so
// that the groups' loads and stores do not straddle cache lines. The colour
// kernels set a FlatRow up once per call and draw each row or span
// through it.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "softrender/flat_groups_rgb32.h"
#include "softrender/flat_groups_rgb565.h"
#include "softrender/pixel_formats.h"
#include "softrender/pixel_ops.h"

template <class Px, int Mode>
class FlatRow {
  using Groups = std::conditional_t<Px::kBytes == 4, rgb32::FlatGroups<Mode>, rgb565::FlatGroups<Mode>>;
  static constexpr int kGroupBytes = 16;
  static constexpr int kGroupPixels = kGroupBytes / Px::kBytes;
  // Rows shorter than this draw their groups where they fall: the single
  // pixels before a boundary cost them more than aligned groups save.
  static constexpr int kAlignedRowBytes = 256;

 public:
  FlatRow(std::uint32_t colour, const PixelContext& context)
      : groups_(colour, context), colour_(colour), context_(context) {}

  void Draw(std::uint8_t* dp, int count) const {
    if constexpr (Mode == 0) return Fill(dp, count);
    const int head = count * Px::kBytes >= kAlignedRowBytes ? PixelsToBoundary(dp) : 0;
    DrawSingles(dp, head);
    dp += head * Px::kBytes;
    int left = count - head;
    // A copy of the constants the compiler may keep in registers: as far as
    // it knows, the stores through dp could change the members.
    const Groups groups = groups_;
    for (; left >= kGroupPixels; left -= kGroupPixels, dp += kGroupBytes) {
      auto* group = reinterpret_cast<__m128i*>(dp);
      _mm_storeu_si128(group, groups.Draw(_mm_loadu_si128(group)));
    }
    DrawSingles(dp, left);
  }

 private:
  // Single pixels before the next 16-byte boundary; none when the row is
  // not at a whole pixel's boundary, which the groups would never reach.
  static int PixelsToBoundary(const std::uint8_t* dp) {
    const auto address = reinterpret_cast<std::uintptr_t>(dp);
    return address % Px::kBytes == 0 ? static_cast<int>((-address % kGroupBytes) / Px::kBytes) : 0;
  }

  // A copy stores the same pixels whatever was there, so its groups may
  // overlap: the first and the last are stored where they fall, the ones
  // between at 16-byte boundaries, four at a time.
  void Fill(std::uint8_t* dp, int count) const {
    if (count < kGroupPixels) return DrawSingles(dp, count);
    const __m128i group = groups_.Draw(_mm_setzero_si128());
    const auto store = [&group](std::uint8_t* at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), group); };
    std::uint8_t* const last = dp + (count - kGroupPixels) * Px::kBytes;
    store(dp);
    std::uint8_t* at = dp + PixelsToBoundary(dp) * Px::kBytes;
    for (; at + 3 * kGroupBytes < last; at += 4 * kGroupBytes) {
      store(at);
      store(at + kGroupBytes);
      store(at + 2 * kGroupBytes);
      store(at + 3 * kGroupBytes);
    }
    for (; at < last; at += kGroupBytes) store(at);
    store(last);
  }

  void DrawSingles(std::uint8_t* dp, int count) const {
    for (int i = 0; i < count; ++i, dp += Px::kBytes) DrawFlatColour<Px, Mode>(dp, colour_, context_);
  }

  Groups groups_;
  std::uint32_t colour_;
  const PixelContext& context_;
};
