// The YUV surfaces' layouts, as Direct3D programs fill them, read into RGB.
#include "d3d9/yuv_conversion.h"

#include <algorithm>

namespace wqplat {
namespace {

std::uint32_t Channel(int scaled) { return static_cast<std::uint32_t>(std::clamp((scaled + 128) >> 8, 0, 255)); }

// Where a row's luma and chroma bytes lie, and how far apart.
struct RowSamples {
  const std::uint8_t* y;
  const std::uint8_t* u;
  const std::uint8_t* v;
  int y_step;       // between two pixels' luma
  int chroma_step;  // between two blocks' chroma
};

RowSamples LocateRow(const PixelFormat& format, const std::uint8_t* memory, int pitch, int height, int row) {
  const std::uint8_t* line = memory + static_cast<std::ptrdiff_t>(row) * pitch;
  switch (format.format) {
    case D_D3DFMT_YUY2: return {line, line + 1, line + 3, 2, 4};  // Y0 U Y1 V
    case D_D3DFMT_UYVY: return {line + 1, line, line + 2, 2, 4};  // U Y0 V Y1
    default: {
      // YV12: the luma plane, then V, then U, each chroma plane half the
      // luma's size both ways at half its pitch.
      const int chroma_pitch = pitch / 2;
      const std::uint8_t* v_plane = memory + static_cast<std::ptrdiff_t>(height) * pitch;
      const std::uint8_t* u_plane = v_plane + static_cast<std::ptrdiff_t>(height / 2) * chroma_pitch;
      const std::ptrdiff_t chroma_row = static_cast<std::ptrdiff_t>(row / 2) * chroma_pitch;
      return {line, u_plane + chroma_row, v_plane + chroma_row, 1, 1};
    }
  }
}

}  // namespace

std::uint32_t YuvToArgb(int y, int u, int v) {
  const int c = 298 * (y - 16), d = u - 128, e = v - 128;
  return 0xFF000000u | Channel(c + 409 * e) << 16 | Channel(c - 100 * d - 208 * e) << 8 | Channel(c + 516 * d);
}

void ConvertYuvRows(const PixelFormat& format, const std::uint8_t* memory, int pitch, int width, int height, int first,
                    int count, std::uint32_t* argb) {
  for (int row = first; row < first + count; ++row) {
    const RowSamples bytes = LocateRow(format, memory, pitch, height, row);
    for (int x = 0; x < width; ++x) {
      const int block = (x / 2) * bytes.chroma_step;
      *argb++ = YuvToArgb(bytes.y[x * bytes.y_step], bytes.u[block], bytes.v[block]);
    }
  }
}

}  // namespace wqplat
