/*
 * Models YUV-to-XRGB conversion one pixel at a time. ReferenceXrgb walks the shown area and maps
 * each luma pixel to its chroma sample through the layout's subsampling. It converts with
 * IntegerPixel when the planes are 4:2:0 of even size, and with FloatPixel for every other
 * picture. PlanarPicture sizes its chroma planes from the layout, rounding odd luma sizes up.
 */
#include "framework/media/yuv_reference.h"

#include <algorithm>

namespace wqtest {

namespace {

// Saturates to 0..255, so a sum outside that range, a negative one included, lands on the nearest
// end.
std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::min(255, std::max(0, value))); }

// Video-range factors times 16,384, each sum divided truncating toward
// zero before the clamp.
void IntegerPixel(int y, int u, int v, std::uint8_t* out) {
  const int luma = 19070 * (y - 16);
  out[0] = Clamp((luma + 33062 * (u - 128)) / 16384);
  out[1] = Clamp((luma + -6406 * (u - 128) + -13320 * (v - 128)) / 16384);
  out[2] = Clamp((luma + 26148 * (v - 128)) / 16384);
  out[3] = 255;
}

// The same factors in single precision, truncated toward zero.
void FloatPixel(int y, int u, int v, std::uint8_t* out) {
  const float luma = (y - 16) * 1.164f;
  out[0] = Clamp(static_cast<int>((u - 128) * 2.018f + luma));
  out[1] = Clamp(static_cast<int>(luma - (u - 128) * 0.391f - (v - 128) * 0.813f));
  out[2] = Clamp(static_cast<int>((v - 128) * 1.596f + luma));
  out[3] = 255;
}

}  // namespace

// u is sized through ChromaWidth and ChromaHeight, which read width, height and layout, so those
// members must stay declared before the planes; v then copies u's size.
PlanarPicture::PlanarPicture(int w, int h, ChromaLayout l)
    : width(w),
      height(h),
      layout(l),
      y(static_cast<std::size_t>(w) * h),
      u(static_cast<std::size_t>(ChromaWidth()) * ChromaHeight()),
      v(u.size()) {}

// Halving rounds up so an odd last luma column still has a sample: width 5 gives 3.
int PlanarPicture::ChromaWidth() const { return layout == ChromaLayout::k444 ? width : (width + 1) / 2; }

int PlanarPicture::ChromaHeight() const { return layout == ChromaLayout::k420 ? (height + 1) / 2 : height; }

std::vector<std::uint8_t> ReferenceXrgb(const PlanarPicture& p, const PictureRect& area) {
  // The integer factors serve planes whose chroma is exactly half the luma
  // both ways; every other picture takes the floating-point factors.
  const bool integer = p.width == 2 * p.ChromaWidth() && p.height == 2 * p.ChromaHeight();
  const int columnsPerChroma = p.layout == ChromaLayout::k444 ? 1 : 2;
  const int rowsPerChroma = p.layout == ChromaLayout::k420 ? 2 : 1;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(area.width) * area.height * 4);
  for (int row = 0; row < area.height; ++row) {
    for (int column = 0; column < area.width; ++column) {
      const int lumaRow = area.y + row, lumaColumn = area.x + column;
      // Example in 4:2:0 with chroma width 3: luma row 3, column 4 reads chroma 1 * 3 + 2 = 5.
      const int chroma = lumaRow / rowsPerChroma * p.ChromaWidth() + lumaColumn / columnsPerChroma;
      const int y = p.y[static_cast<std::size_t>(lumaRow) * p.width + lumaColumn];
      std::uint8_t* pixel = &out[(static_cast<std::size_t>(row) * area.width + column) * 4];
      (integer ? IntegerPixel : FloatPixel)(y, p.u[chroma], p.v[chroma], pixel);
    }
  }
  return out;
}

}  // namespace wqtest
