// A row of pixels drawn in one colour by a blend mode: groups of pixels
// with SSE2 (the destination's FlatGroups), the last few by the per-pixel
// operation, with the same result as DrawFlatColour on every pixel. A row
// starts with single pixels up to a 16-byte boundary so that the groups'
// loads and stores do not straddle cache lines. The colour kernels set a
// FlatRow up once per call and draw each row or span through it.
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

 public:
  FlatRow(std::uint32_t colour, const PixelContext& context)
      : groups_(colour, context), colour_(colour), context_(context) {}

  void Draw(std::uint8_t* dp, int count) const {
    const auto address = reinterpret_cast<std::uintptr_t>(dp);
    int head = address % Px::kBytes == 0 ? static_cast<int>((-address % kGroupBytes) / Px::kBytes) : 0;
    if (head > count) head = count;
    DrawSingles(dp, head);
    dp += head * Px::kBytes;
    int left = count - head;
    for (; left >= Groups::kPixels; left -= Groups::kPixels, dp += kGroupBytes) {
      auto* group = reinterpret_cast<__m128i*>(dp);
      const __m128i d = Groups::kReadsDestination ? _mm_loadu_si128(group) : _mm_setzero_si128();
      _mm_storeu_si128(group, groups_.Draw(d));
    }
    DrawSingles(dp, left);
  }

 private:
  void DrawSingles(std::uint8_t* dp, int count) const {
    for (int i = 0; i < count; ++i, dp += Px::kBytes) DrawFlatColour<Px, Mode>(dp, colour_, context_);
  }

  Groups groups_;
  std::uint32_t colour_;
  const PixelContext& context_;
};
