// 32-bit source pixels mixed over the destination by their blend-image
// weights in mode 0, eight at a time with AVX2, on processors that have it.
// Each pixel comes out as the per-pixel mix makes it, the fourth byte kept:
// an opaque source (the copy of a graph, which without a blend graph is a
// row copy) d + floor((s - d) * b / 256) on the colour channels, with Keyed
// the transparent colour left out; a source with alpha
// d + floor((s - d) * b * a / 65536), where with Keyed alpha 255 draws as
// opaque and alpha 0 not at all.
#pragma once

#include <cstdint>

namespace rgb32 {

// Whether rows are mixed eight pixels at a time: where this processor has
// AVX2, unless UseWideWeightedMix(false) turned it off.
bool UsesWideWeightedMix();

// Turns the eight-pixel mix off, or back on where the processor has AVX2:
// the tests run the path of processors without it on one that has it.
void UseWideWeightedMix(bool use);

// Mixes the leading pixels of a row of count, eight at a time, and returns
// how many it drew (a multiple of eight); the caller draws the rest. Call
// only where UsesWideWeightedMix(). key is read only by an opaque Keyed mix.
template <bool Alpha, bool Keyed>
int MixWeightedRowWide(std::uint8_t* destination, const std::uint8_t* source, const std::uint8_t* weights, int count,
                       std::uint32_t key);

}  // namespace rgb32
