// A plain per-pixel model of the YUV-to-RGB conversion, written from its
// formulas alone (no tables, no vectors), that the tests hold the player's
// conversion to byte for byte.
#pragma once

#include <cstdint>
#include <vector>

namespace wqtest {

enum class ChromaLayout { k420, k422, k444 };

// Planes as a decoder gives them: the luma plane and the two chroma planes
// of the layout, each row packed (stride = width).
struct PlanarPicture {
  int width = 0, height = 0;
  ChromaLayout layout = ChromaLayout::k420;
  std::vector<std::uint8_t> y, u, v;

  PlanarPicture() = default;
  PlanarPicture(int w, int h, ChromaLayout l);
  int ChromaWidth() const;
  int ChromaHeight() const;
};

// The area of the luma plane that is shown, in luma pixels.
struct PictureRect {
  int x, y, width, height;
};

// Rows of `area.width` pixels, bytes blue, green, red, 255.
std::vector<std::uint8_t> ReferenceXrgb(const PlanarPicture& picture, const PictureRect& area);

}  // namespace wqtest
