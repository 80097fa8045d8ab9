// Compressed rectangles copied block by block, or built from the covering
// block with its texel indices moved (see dxt_block_copy.h).
#include "image/dxt_block_copy.h"

#include <algorithm>
#include <cstring>

#include "image/dxt_decode.h"

namespace {

constexpr int kBlock = 4;

// Where one row (or column) of a destination block takes its texels.
struct AxisMap {
  int sourceBlock;
  int texel[kBlock];  // within the source block
  bool asItStands;    // the source block's texels in their own places
  bool spans;         // the texels lie in two source blocks
};

// The map of destination block `block` along one axis: destination texel
// `to` + i shows source texel `from` + i, clamped to the source's last
// copied texel `fromEnd` - 1; the block's texels past the destination's
// last written one `toEnd` - 1 repeat it.
AxisMap MapAxis(int block, int to, int toEnd, int from, int fromEnd) {
  AxisMap map{};
  const int first = block * kBlock + from - to;
  if ((from - to) % kBlock == 0 && first / kBlock <= (fromEnd - 1) / kBlock) {
    map.sourceBlock = first / kBlock;
    map.asItStands = true;
    return map;
  }
  map.sourceBlock = std::min(first, fromEnd - 1) / kBlock;
  const int written = std::min(kBlock, toEnd - block * kBlock);
  for (int i = 0; i < kBlock; ++i) {
    map.texel[i] = std::min(first + std::min(i, written - 1), fromEnd - 1) - map.sourceBlock * kBlock;
    map.spans = map.spans || map.texel[i] < 0 || map.texel[i] >= kBlock;
  }
  return map;
}

int Bits(const std::uint8_t* bytes, int first, int count) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, 8);
  return static_cast<int>(word >> first & ((1u << count) - 1));
}

// `bytes` bytes of indices of `width` bits a texel, each destination texel
// taking the one `sourceTexel` names.
void MoveIndices(const std::uint8_t* source, std::uint8_t* destination, int bytes, int width,
                 const int sourceTexel[16]) {
  std::uint8_t padded[8] = {};
  std::memcpy(padded, source, static_cast<std::size_t>(bytes));
  std::uint64_t word = 0;
  for (int i = 0; i < 16; ++i)
    word |= static_cast<std::uint64_t>(Bits(padded, sourceTexel[i] * width, width)) << (i * width);
  std::memcpy(destination, &word, static_cast<std::size_t>(bytes));
}

// A block showing the texels of `source` that `sourceTexel` names, in its
// row-major order; the colours (and alpha end points) stay.
void BuildBlock(std::uint32_t kind, const std::uint8_t* source, const int sourceTexel[16], std::uint8_t* destination) {
  int colour = 0;
  if (kind == 2 || kind == 3) {
    MoveIndices(source, destination, 8, 4, sourceTexel);  // explicit 4-bit alpha
    colour = 8;
  } else if (kind == 4 || kind == 5) {
    destination[0] = source[0];
    destination[1] = source[1];
    MoveIndices(source + 2, destination + 2, 6, 3, sourceTexel);  // interpolated alpha
    colour = 8;
  }
  std::memcpy(destination + colour, source + colour, 4);
  MoveIndices(source + colour + 4, destination + colour + 4, 4, 2, sourceTexel);
}

}  // namespace

bool CopyDxtRect(std::uint32_t kind, const DxtLevelRef& source, const DxtTexelRect& from, std::uint8_t* destination,
                 std::uint32_t destinationPitch, int destinationWidth, int destinationHeight, const DxtTexelRect& to) {
  if (to.left % kBlock != 0 || to.top % kBlock != 0) return false;
  const int right = std::min(to.right, destinationWidth), bottom = std::min(to.bottom, destinationHeight);
  const int fromRight = std::min(from.right, source.width), fromBottom = std::min(from.bottom, source.height);
  if (right <= to.left || bottom <= to.top || fromRight < 1 || fromBottom < 1) return false;
  const int blockBytes = DxtBlockBytes(kind);
  for (int row = to.top / kBlock; row * kBlock < bottom; ++row) {
    const AxisMap down = MapAxis(row, to.top, bottom, from.top, fromBottom);
    for (int column = to.left / kBlock; column * kBlock < right; ++column) {
      const AxisMap across = MapAxis(column, to.left, right, from.left, fromRight);
      if (down.spans || across.spans) return false;
      const std::uint8_t* block = source.pixels + static_cast<std::size_t>(down.sourceBlock) * source.pitch +
                                  static_cast<std::size_t>(across.sourceBlock) * blockBytes;
      std::uint8_t* target = destination + static_cast<std::size_t>(row - to.top / kBlock) * destinationPitch +
                             static_cast<std::size_t>(column - to.left / kBlock) * blockBytes;
      if (down.asItStands && across.asItStands) {
        std::memcpy(target, block, static_cast<std::size_t>(blockBytes));
        continue;
      }
      int sourceTexel[16];
      for (int i = 0; i < 16; ++i)
        sourceTexel[i] = (down.asItStands ? i / kBlock : down.texel[i / kBlock]) * kBlock +
                         (across.asItStands ? i % kBlock : across.texel[i % kBlock]);
      BuildBlock(kind, block, sourceTexel, target);
    }
  }
  return true;
}
