// Video-range YUV into RGB with the usual studio-swing factors (1.164 for
// luma; 1.596, 0.813, 0.391 and 2.018 for chroma), and the packed YUV
// surface layouts. 4:2:0 pictures take the integer factors of 14 fraction
// bits; the other layouts the single-precision factors. Both run in vector
// steps (sixteen pixels in SSE2, thirty-two in AVX2 where the processor has
// it, and for the integer factors sixty-four in AVX-512BW where it has
// that) with a scalar tail that gives the same bytes.
#include "media/yuv_to_rgb.h"

#include <algorithm>
#include <cstring>

#include "media/yuv_vector_ops.h"

namespace {

constexpr int kClampLow = -512;
constexpr int kClampHigh = 767;

constexpr std::int32_t kLuma = 19070;
constexpr std::int32_t kVToRed = 26148;
constexpr std::int32_t kUToGreen = -6406;
constexpr std::int32_t kVToGreen = -13320;
constexpr std::int32_t kUToBlue = 33062;

constexpr float kLumaFloat = 1.164f;
constexpr float kVToRedFloat = 1.596f;
constexpr float kUToGreenFloat = 0.391f;
constexpr float kVToGreenFloat = 0.813f;
constexpr float kUToBlueFloat = 2.018f;

struct YuvTables {
  std::uint8_t clamp[kClampHigh - kClampLow + 1];
  std::int32_t vToRed[256];
  std::int32_t uToGreen[256];
  std::int32_t vToGreen[256];
  std::int32_t uToBlue[256];
  std::int32_t luma[256];
};

YuvTables g_tables;

inline void PutPixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pixel[0] = blue;
  pixel[1] = green;
  pixel[2] = red;
  pixel[3] = 255;
}

// The integer factors, one pixel through the tables: each sum divided by
// 16,384 truncating toward zero, then clamped.
struct IntegerPixel {
  static std::uint8_t Channel(std::int32_t sum) { return g_tables.clamp[sum / 16384 - kClampLow]; }

  static void Put(int y, int u, int v, std::uint8_t* out) {
    const std::int32_t luma = g_tables.luma[y];
    PutPixel(out, Channel(luma + g_tables.vToRed[v]), Channel(luma + g_tables.uToGreen[u] + g_tables.vToGreen[v]),
             Channel(luma + g_tables.uToBlue[u]));
  }
};

// The single-precision factors, each channel truncated toward zero and
// clamped.
struct FloatPixel {
  static std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
  }

  static void Put(int y, int u, int v, std::uint8_t* out) {
    const float luma = static_cast<float>(y - 16) * kLumaFloat;
    const float cb = static_cast<float>(u - 128);
    const float cr = static_cast<float>(v - 128);
    PutPixel(out, Channel(cr * kVToRedFloat + luma), Channel(luma - cb * kUToGreenFloat - cr * kVToGreenFloat),
             Channel(cb * kUToBlueFloat + luma));
  }
};

namespace sse2 {
#include "media/yuv_kernel.inl"
}  // namespace sse2

WQ_BEGIN_AVX2
namespace avx2 {
#include "media/yuv_kernel.inl"
}  // namespace avx2
WQ_END_AVX2

WQ_BEGIN_AVX512
namespace avx512 {
#include "media/yuv_kernel.inl"
}  // namespace avx512
WQ_END_AVX512

// Whole vector steps of one or two luma rows over their one chroma row,
// from each row's first pixel; the pixels done in each row.
using StepsFunction = int (*)(const std::uint8_t* const* y, int rows, const std::uint8_t* u, const std::uint8_t* v,
                              int columnShift, int count, std::uint8_t* const* out);

// Each kernel's steps for the integer and the single-precision factors;
// the scalar kernel has none, and the AVX-512 kernel takes AVX2's
// single-precision steps (see Avx512Ops).
struct KernelSteps {
  StepsFunction integer, floating;
};

constexpr KernelSteps kKernelSteps[] = {
    {nullptr, nullptr},
    {sse2::ConvertIntegerRows<yuv_ops::Sse2Ops>, sse2::ConvertFloatRows<yuv_ops::Sse2Ops>},
    {avx2::ConvertIntegerRows<yuv_ops::Avx2Ops>, avx2::ConvertFloatRows<yuv_ops::Avx2Ops>},
    {avx512::ConvertIntegerRows<yuv_ops::Avx512Ops>, avx2::ConvertFloatRows<yuv_ops::Avx2Ops>},
};

YuvKernel g_kernel = YuvKernel::kScalar;

// A layout's chroma covers two luma columns (rows) when its plane is
// narrower (shorter) than the luma plane, one otherwise. Each pixel takes
// the chroma sample that covers its place in the planes, so a picture
// cropped at odd offsets keeps its colours. Two rows that share a chroma
// row go through the vector steps together.
template <typename Formula>
void ConvertRows(const YuvPlanes& p, const YuvPictureArea& picture, BaseImage* image, StepsFunction steps) {
  const int columnShift = p.uvWidth < p.yWidth ? 1 : 0;
  const int rowShift = p.uvHeight < p.yHeight ? 1 : 0;
  const int rows = std::min(picture.height, image->height);
  const int columns = std::min(picture.width, image->width);
  auto chromaRowOf = [&](int row) { return std::min((picture.y + row) >> rowShift, p.uvHeight - 1); };
  // The vector steps start on the first column of a chroma sample and reach
  // as far as the row, the luma row and the chroma row all do.
  const int head = columnShift == 1 && picture.x % 2 == 1 && columns > 0 ? 1 : 0;
  const int stepsColumn = picture.x + head;
  const int stepsChroma = stepsColumn >> columnShift;
  const int stepsCount = std::min({columns - head, p.yWidth - stepsColumn, (p.uvWidth - stepsChroma) << columnShift});
  for (int row = 0; row < rows;) {
    const int chromaRow = chromaRowOf(row);
    const int rowCount = row + 1 < rows && chromaRowOf(row + 1) == chromaRow ? 2 : 1;
    const std::uint8_t* u = p.u + static_cast<std::size_t>(chromaRow) * p.uvStride;
    const std::uint8_t* v = p.v + static_cast<std::size_t>(chromaRow) * p.uvStride;
    const std::uint8_t* y[2];
    std::uint8_t* out[2];
    for (int i = 0; i < rowCount; ++i) {
      y[i] = p.y + static_cast<std::size_t>(picture.y + row + i) * p.yStride;
      out[i] = static_cast<std::uint8_t*>(image->pixels) + static_cast<std::size_t>(row + i) * image->pitch;
    }
    auto pixel = [&](int i, int column) {
      const int lumaColumn = picture.x + column;
      const int chroma = std::min(lumaColumn >> columnShift, p.uvWidth - 1);
      Formula::Put(y[i][lumaColumn], u[chroma], v[chroma], out[i] + 4 * column);
    };
    std::uint8_t* stepsOut[2] = {out[0] + 4 * head, out[rowCount - 1] + 4 * head};
    const std::uint8_t* stepsY[2] = {y[0] + stepsColumn, y[rowCount - 1] + stepsColumn};
    const int stepped =
        steps == nullptr ? 0
                         : steps(stepsY, rowCount, u + stepsChroma, v + stepsChroma, columnShift, stepsCount, stepsOut);
    for (int i = 0; i < rowCount; ++i) {
      if (head == 1) pixel(i, 0);
      for (int column = head + stepped; column < columns; ++column) pixel(i, column);
    }
    row += rowCount;
  }
}

// The planes of a 4:2:0 picture on whole blocks, as planes of its own.
YuvPlanes PicturePlanes(const YuvPlanes& p, const YuvPictureArea& picture) {
  const std::size_t chroma = static_cast<std::size_t>(picture.y / 2) * p.uvStride + picture.x / 2;
  return {p.y + static_cast<std::size_t>(picture.y) * p.yStride + picture.x,
          p.u + chroma,
          p.v + chroma,
          picture.width,
          picture.height,
          p.yStride,
          picture.width / 2,
          picture.height / 2,
          p.uvStride};
}

void CopyPlaneRows(const std::uint8_t* plane, int width, int height, int stride, std::uint8_t* bits, int pitch) {
  for (int row = 0; row < height; ++row)
    std::memcpy(bits + static_cast<std::size_t>(row) * pitch, plane + static_cast<std::size_t>(row) * stride,
                static_cast<std::size_t>(width));
}

// Two luma rows share one chroma row; each output row gets its own lumas
// with the block's chroma, in the layout's byte order.
void WritePacked(const YuvPlanes& p, bool chromaFirst, std::uint8_t* bits, int pitch) {
  for (int row = 0; row < p.yHeight; ++row) {
    const std::uint8_t* y = p.y + static_cast<std::size_t>(row) * p.yStride;
    const std::uint8_t* u = p.u + static_cast<std::size_t>(row / 2) * p.uvStride;
    const std::uint8_t* v = p.v + static_cast<std::size_t>(row / 2) * p.uvStride;
    std::uint8_t* out = bits + static_cast<std::size_t>(row) * pitch;
    for (int pair = 0; pair < p.yWidth / 2; ++pair, out += 4) {
      if (chromaFirst) {
        out[0] = u[pair], out[1] = y[2 * pair], out[2] = v[pair], out[3] = y[2 * pair + 1];
      } else {
        out[0] = y[2 * pair], out[1] = u[pair], out[2] = y[2 * pair + 1], out[3] = v[pair];
      }
    }
  }
}

}  // namespace

int BuildYuvToRgbTables() {
  for (int i = kClampLow; i <= kClampHigh; ++i)
    g_tables.clamp[i - kClampLow] = static_cast<std::uint8_t>(std::clamp(i, 0, 255));
  for (int i = 0; i < 256; ++i) {
    g_tables.vToRed[i] = kVToRed * (i - 128);
    g_tables.uToGreen[i] = kUToGreen * (i - 128);
    g_tables.vToGreen[i] = kVToGreen * (i - 128);
    g_tables.uToBlue[i] = kUToBlue * (i - 128);
    g_tables.luma[i] = kLuma * (i - 16);
  }
  g_kernel = WidestYuvKernel();
  return 0;
}

YuvKernel WidestYuvKernel() {
  if (__builtin_cpu_supports("avx512bw")) return YuvKernel::kAvx512;
  return __builtin_cpu_supports("avx2") ? YuvKernel::kAvx2 : YuvKernel::kSse2;
}

void UseYuvKernel(YuvKernel kernel) { g_kernel = std::min(kernel, WidestYuvKernel()); }

bool IsOnWholeBlocks(const YuvPictureArea& picture) {
  return picture.x % 2 == 0 && picture.y % 2 == 0 && picture.width % 2 == 0 && picture.height % 2 == 0;
}

bool HasHalfChroma(const YuvPlanes& planes) {
  return planes.yWidth == 2 * planes.uvWidth && planes.yHeight == 2 * planes.uvHeight;
}

bool IsYuv420(const YuvPlanes& planes, const YuvPictureArea& picture) {
  return IsOnWholeBlocks(picture) && HasHalfChroma(planes);
}

void ConvertYuvToXrgb(const YuvPlanes& planes, const YuvPictureArea& picture, BaseImage* image) {
  if (image->pixels == nullptr || planes.uvWidth < 1 || planes.uvHeight < 1) return;
  const KernelSteps& steps = kKernelSteps[static_cast<int>(g_kernel)];
  if (HasHalfChroma(planes)) {
    ConvertRows<IntegerPixel>(planes, picture, image, steps.integer);
  } else {
    ConvertRows<FloatPixel>(planes, picture, image, steps.floating);
  }
}

void WriteYuvSurface(const YuvPlanes& whole, const YuvPictureArea& picture, YuvSurfaceLayout layout, std::uint8_t* bits,
                     int pitch) {
  const YuvPlanes planes = PicturePlanes(whole, picture);
  switch (layout) {
    case YuvSurfaceLayout::kYv12: {
      // V before U, each at half the pitch, directly after the luma rows.
      CopyPlaneRows(planes.y, planes.yWidth, planes.yHeight, planes.yStride, bits, pitch);
      std::uint8_t* vPlane = bits + static_cast<std::size_t>(planes.yHeight) * pitch;
      CopyPlaneRows(planes.v, planes.uvWidth, planes.uvHeight, planes.uvStride, vPlane, pitch / 2);
      std::uint8_t* uPlane = vPlane + static_cast<std::size_t>(planes.uvHeight) * (pitch / 2);
      CopyPlaneRows(planes.u, planes.uvWidth, planes.uvHeight, planes.uvStride, uPlane, pitch / 2);
      break;
    }
    case YuvSurfaceLayout::kYuy2: WritePacked(planes, false, bits, pitch); break;
    case YuvSurfaceLayout::kUyvy: WritePacked(planes, true, bits, pitch); break;
  }
}
