// Opaque 32-bit source pixels mixed over the destination by their
// blend-image weights, eight at a time with AVX2, on processors that have
// it: the copy of a graph in mode 0 under a blend graph, which without one
// is a row copy. Each pixel comes out as the per-pixel mix makes it:
// d + floor((s - d) * b / 256) on the colour channels, the fourth byte
// kept, and with Keyed the transparent colour left out.
#pragma once

#include <cstdint>

namespace rgb32 {

// Whether this processor runs the eight-pixel mix.
bool HasWideWeightedMix();

// Mixes the leading pixels of a row of count, eight at a time, and returns
// how many it drew (a multiple of eight); the caller draws the rest. Call
// only where HasWideWeightedMix().
template <bool Keyed>
int MixWeightedRowWide(std::uint8_t* destination, const std::uint8_t* source, const std::uint8_t* weights, int count,
                       std::uint32_t key);

}  // namespace rgb32
