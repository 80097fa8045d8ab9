// Converting rendered glyphs into GetGlyphOutlineA's row layouts.
#include "gdi32/glyph_bitmap.h"

#include <cstring>

#include "platform/gdi32.h"

namespace wqplat {
namespace {

// Coverage 0..255 to the format's levels, rounded to nearest.
struct LevelTable {
  // Maps coverage onto 0..levels inclusive. With 16 levels, coverage 255 gives (4080 + 127) / 255
  // = 16, coverage 8 gives 1, and coverage 7 gives 0.
  explicit LevelTable(int levels) {
    for (int coverage = 0; coverage < 256; ++coverage) {
      level[coverage] = static_cast<std::uint8_t>((coverage * levels + 127) / 255);
    }
  }
  std::uint8_t level[256];
};

const LevelTable& LevelsOf(UINT format) {
  // GGO_GRAY4_BITMAP takes 17 levels (0 to 16) and GGO_GRAY8_BITMAP 65 levels (0 to 64).
  static const LevelTable gray4(16);
  static const LevelTable gray8(64);
  // Every format other than GGO_GRAY8_BITMAP gets the 16-level table; GGO_BITMAP rows never use
  // it.
  return format == GGO_GRAY8_BITMAP ? gray8 : gray4;
}

// Bits are most significant first. For width 10, bytes is 2 and the mask is 0xFF00 >> 2 = 0x3FC0,
// whose low byte 0xC0 keeps only the first two bits of the last byte.
void CopyBitRow(const std::uint8_t* src, int width, std::uint8_t* dst) {
  const int bytes = (width + 7) / 8;
  std::memcpy(dst, src, bytes);
  // Bits past the box (a box cut narrower than the rendering) stay clear.
  if (width % 8) dst[bytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
}

void ConvertGrayRow(const std::uint8_t* src, int width, const LevelTable& levels, std::uint8_t* dst) {
  for (int x = 0; x < width; ++x) dst[x] = levels.level[src[x]];
}

}  // namespace

// Rows are padded to 4 bytes. For example, GGO_BITMAP width 10 needs 2 bytes and takes 4, and a
// grey row of width 5 takes 8.
int GlyphRowPitch(UINT format, int width) {
  const int row_bytes = format == GGO_BITMAP ? (width + 7) / 8 : width;
  return (row_bytes + 3) & ~3;
}

// Reads height rows starting at rendered row first_row, each at least width pixels wide. The
// output is zero-filled, so the padding past each row's data stays 0.
std::vector<std::uint8_t> ConvertGlyphRows(const RenderedRows& source, int first_row, int width, int height,
                                           UINT format) {
  const int pitch = GlyphRowPitch(format, width);
  std::vector<std::uint8_t> out(static_cast<size_t>(pitch) * height, 0);
  const LevelTable& levels = LevelsOf(format);
  for (int y = 0; y < height; ++y) {
    // The offset is computed in ptrdiff_t so that the row index times the source pitch cannot
    // overflow an int.
    const std::uint8_t* src = source.rows + static_cast<ptrdiff_t>(first_row + y) * source.pitch;
    std::uint8_t* dst = out.data() + static_cast<size_t>(y) * pitch;
    if (format == GGO_BITMAP) {
      CopyBitRow(src, width, dst);
    } else {
      ConvertGrayRow(src, width, levels, dst);
    }
  }
  return out;
}

}  // namespace wqplat
