// Compressed pictures made in memory for graph tests: an image of given
// blocks, or a picture with every mip level whose blocks differ from
// level to level, block to block and texel to texel.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/base_image.h"

namespace wqtest {

// A compressed image of the kind whose blocks are the given bytes, which
// hold as many levels as `levels` says.
inline BaseImage CompressedImage(std::uint32_t kind, int width, int height, std::uint32_t levels,
                                 const std::vector<std::uint8_t>& blocks) {
  BaseImage image{};
  MakeColorFormatArgb32(&image.format);
  image.format.compressedKind = kind;
  image.format.bits = kind == 1 ? 4 : 8;
  image.width = width;
  image.height = height;
  image.mipCount = levels;
  image.pixels = ALLOCATE_IMAGE_BLOCK(static_cast<std::int64_t>(blocks.size()));
  std::memcpy(image.pixels, blocks.data(), blocks.size());
  return image;
}

inline int LevelSide(int side, int level) { return side >> level > 0 ? side >> level : 1; }

// Levels down to 1 x 1.
inline int FullChain(int width, int height) { return std::bit_width(static_cast<unsigned>(std::max(width, height))); }

// One block of level `level` at block (x, y) of a level `across` blocks
// wide: red grows block by block across the picture, blue with the level
// and the block row, green steps strongly from texel to texel (each row
// its own order), and a kind with interpolated alpha takes 255 or about
// half from texel to texel.
inline void AppendTestBlock(std::vector<std::uint8_t>* out, std::uint32_t kind, int level, int x, int y, int across) {
  if (kind == 4 || kind == 5) {
    out->push_back(255);
    out->push_back(128);
    std::uint64_t indices = 0;
    for (int texel = 0; texel < 16; ++texel)
      indices |= static_cast<std::uint64_t>((texel % 4 + texel / 4 + x) % 2) << (texel * 3);
    for (int byte = 0; byte < 6; ++byte) out->push_back(static_cast<std::uint8_t>(indices >> (byte * 8)));
  } else if (kind == 2 || kind == 3) {
    out->insert(out->end(), 8, 0xFF);
  }
  const int red = across > 1 ? x * 31 / (across - 1) : 31;
  const int blue = (level * 7 + y * 3) % 32;
  const std::uint16_t bright = static_cast<std::uint16_t>(red << 11 | 63 << 5 | blue);
  const std::uint16_t dark = static_cast<std::uint16_t>(red << 11 | blue);
  out->push_back(static_cast<std::uint8_t>(bright & 0xFF));
  out->push_back(static_cast<std::uint8_t>(bright >> 8));
  out->push_back(static_cast<std::uint8_t>(dark & 0xFF));
  out->push_back(static_cast<std::uint8_t>(dark >> 8));
  // Indices 0, 2, 3, 1 go from bright to dark; each row starts one further on.
  const int ramp[4] = {0, 2, 3, 1};
  for (int row = 0; row < 4; ++row) {
    int bits = 0;
    for (int column = 0; column < 4; ++column) bits |= ramp[(column + row + x + y) % 4] << (column * 2);
    out->push_back(static_cast<std::uint8_t>(bits));
  }
}

// A picture of the kind with every level down to 1 x 1, made of the blocks
// above.
inline BaseImage DxtTestPicture(std::uint32_t kind, int width, int height) {
  const int levels = FullChain(width, height);
  std::vector<std::uint8_t> blocks;
  for (int level = 0; level < levels; ++level) {
    const int across = (LevelSide(width, level) + 3) / 4, down = (LevelSide(height, level) + 3) / 4;
    for (int y = 0; y < down; ++y)
      for (int x = 0; x < across; ++x) AppendTestBlock(&blocks, kind, level, x, y, across);
  }
  return CompressedImage(kind, width, height, static_cast<std::uint32_t>(levels), blocks);
}

// Level `level` of a compressed picture, decoded to 32-bit pixels.
inline BaseImage DecodedLevel(const BaseImage& picture, int level) {
  const BaseImageLevel found = GetBaseImageLevel(&picture, level);
  const std::size_t bytes = static_cast<std::size_t>(found.pitch) * ((found.height + 3) / 4);
  BaseImage decoded = CompressedImage(picture.format.compressedKind, found.width, found.height, 0,
                                      std::vector<std::uint8_t>(found.pixels, found.pixels + bytes));
  DecompressBaseImage(&decoded);
  return decoded;
}

}  // namespace wqtest
