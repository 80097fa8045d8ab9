// Rectangles of compressed blocks from one level into another of the same
// kind, at any source position: where the source does not fall on the
// block grid, each destination block is made from the one source block
// that covers it, its texels' indices moved into place, which keeps the
// block's colours exactly.
#pragma once

#include <cstdint>

// One compressed level in memory.
struct DxtLevelRef {
  const std::uint8_t* pixels;
  std::uint32_t pitch;  // bytes from one row of blocks to the next
  int width, height;    // in texels
};

// A rectangle of texels: left, top and the far edges, exclusive.
struct DxtTexelRect {
  int left, top, right, bottom;
};

// Writes the texels `from` of `source` to `to` of the destination level
// (both of kind 1 to 5, the rectangles of one size; source texels past the
// source's edge repeat its last ones). `destination` points at the block
// holding the top-left corner of `to`. Whole destination blocks are
// written, up to the destination's own edge.
// False when `to` does not start on the block grid (a block would hold
// texels that are not written), when it is empty, or when a destination
// block would need texels of two source blocks.
bool CopyDxtRect(std::uint32_t kind, const DxtLevelRef& source, const DxtTexelRect& from, std::uint8_t* destination,
                 std::uint32_t destinationPitch, int destinationWidth, int destinationHeight, const DxtTexelRect& to);
