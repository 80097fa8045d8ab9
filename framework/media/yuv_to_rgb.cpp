// Video-range YUV into RGB with the usual studio-swing factors (1.164 for
// luma; 1.596, 0.813, 0.391 and 2.018 for chroma), and the packed YUV
// surface layouts. 4:2:0 pictures take the integer factors of 14 fraction
// bits; the other layouts the single-precision factors. Both run sixteen
// pixels at a time in SSE2 with a scalar tail that gives the same bytes.
#include "media/yuv_to_rgb.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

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

// Sixteen pixels' components as two halves of eight 16-bit lanes: luma
// less 16, chroma less 128.
struct Lanes16 {
  __m128i y[2], u[2], v[2];
};

// Sixteen pixels' channels before saturation to bytes, halves as above.
struct Channels16 {
  __m128i blue[2], green[2], red[2];
};

// Saturates the channels to bytes and stores them as sixteen pixels of
// blue, green, red, 255.
inline void StorePixels(const Channels16& c, std::uint8_t* out) {
  const __m128i blue = _mm_packus_epi16(c.blue[0], c.blue[1]);
  const __m128i green = _mm_packus_epi16(c.green[0], c.green[1]);
  const __m128i red = _mm_packus_epi16(c.red[0], c.red[1]);
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i blueGreen[2] = {_mm_unpacklo_epi8(blue, green), _mm_unpackhi_epi8(blue, green)};
  const __m128i redAlpha[2] = {_mm_unpacklo_epi8(red, opaque), _mm_unpackhi_epi8(red, opaque)};
  for (int half = 0; half < 2; ++half) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * half), _mm_unpacklo_epi16(blueGreen[half], redAlpha[half]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * half + 16),
                     _mm_unpackhi_epi16(blueGreen[half], redAlpha[half]));
  }
}

// The integer factors, one pixel through the tables: each sum divided by
// 16,384 truncating toward zero, then clamped.
struct IntegerFormula {
  static std::uint8_t Channel(std::int32_t sum) { return g_tables.clamp[sum / 16384 - kClampLow]; }

  static void Pixel(int y, int u, int v, std::uint8_t* out) {
    const std::int32_t luma = g_tables.luma[y];
    PutPixel(out, Channel(luma + g_tables.vToRed[v]), Channel(luma + g_tables.uToGreen[u] + g_tables.vToGreen[v]),
             Channel(luma + g_tables.uToBlue[u]));
  }

  // a * first + b * second in 32-bit lanes, shifted down by 14 and
  // saturated to 16 bits. The shift floors where the division truncates,
  // which differs only for negative sums, and those clamp to 0 either way.
  static __m128i Dot(__m128i a, __m128i b, __m128i factors) {
    const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), factors);
    const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(a, b), factors);
    return _mm_packs_epi32(_mm_srai_epi32(low, 14), _mm_srai_epi32(high, 14));
  }
  static __m128i Dot3(__m128i a, __m128i b, __m128i c, __m128i abFactors, __m128i cFactors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), abFactors),
                                      _mm_madd_epi16(_mm_unpacklo_epi16(c, zero), cFactors));
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), abFactors),
                                       _mm_madd_epi16(_mm_unpackhi_epi16(c, zero), cFactors));
    return _mm_packs_epi32(_mm_srai_epi32(low, 14), _mm_srai_epi32(high, 14));
  }

  // The blue factor does not fit 16 bits: twice the chroma against half
  // the factor.
  static Channels16 Convert(const Lanes16& in) {
    const __m128i red = _mm_setr_epi16(kLuma, kVToRed, kLuma, kVToRed, kLuma, kVToRed, kLuma, kVToRed);
    const __m128i green = _mm_setr_epi16(kLuma, kUToGreen, kLuma, kUToGreen, kLuma, kUToGreen, kLuma, kUToGreen);
    const __m128i greenV = _mm_setr_epi16(kVToGreen, 0, kVToGreen, 0, kVToGreen, 0, kVToGreen, 0);
    constexpr std::int16_t kHalfBlue = kUToBlue / 2;
    const __m128i blue = _mm_setr_epi16(kLuma, kHalfBlue, kLuma, kHalfBlue, kLuma, kHalfBlue, kLuma, kHalfBlue);
    Channels16 out;
    for (int half = 0; half < 2; ++half) {
      out.red[half] = Dot(in.y[half], in.v[half], red);
      out.green[half] = Dot3(in.y[half], in.u[half], in.v[half], green, greenV);
      out.blue[half] = Dot(in.y[half], _mm_add_epi16(in.u[half], in.u[half]), blue);
    }
    return out;
  }
};

// The single-precision factors, each channel truncated toward zero and
// clamped; the vector lanes take the same operations in the same order.
struct FloatFormula {
  static std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
  }

  static void Pixel(int y, int u, int v, std::uint8_t* out) {
    const float luma = static_cast<float>(y - 16) * kLumaFloat;
    const float cb = static_cast<float>(u - 128);
    const float cr = static_cast<float>(v - 128);
    PutPixel(out, Channel(cr * kVToRedFloat + luma), Channel(luma - cb * kUToGreenFloat - cr * kVToGreenFloat),
             Channel(cb * kUToBlueFloat + luma));
  }

  // Truncated channels of eight lanes, saturated to 16 bits.
  static __m128i Truncate(__m128 low, __m128 high) {
    return _mm_packs_epi32(_mm_cvttps_epi32(low), _mm_cvttps_epi32(high));
  }

  static Channels16 Convert(const Lanes16& in) {
    Channels16 out;
    for (int half = 0; half < 2; ++half) {
      __m128 red[2], green[2], blue[2];
      for (int quarter = 0; quarter < 2; ++quarter) {
        // Sign-extends four 16-bit lanes to floats.
        auto widen = [quarter](__m128i lanes) {
          const __m128i doubled = quarter == 0 ? _mm_unpacklo_epi16(lanes, lanes) : _mm_unpackhi_epi16(lanes, lanes);
          return _mm_cvtepi32_ps(_mm_srai_epi32(doubled, 16));
        };
        const __m128 luma = _mm_mul_ps(widen(in.y[half]), _mm_set1_ps(kLumaFloat));
        const __m128 cb = widen(in.u[half]);
        const __m128 cr = widen(in.v[half]);
        red[quarter] = _mm_add_ps(_mm_mul_ps(cr, _mm_set1_ps(kVToRedFloat)), luma);
        green[quarter] = _mm_sub_ps(_mm_sub_ps(luma, _mm_mul_ps(cb, _mm_set1_ps(kUToGreenFloat))),
                                    _mm_mul_ps(cr, _mm_set1_ps(kVToGreenFloat)));
        blue[quarter] = _mm_add_ps(_mm_mul_ps(cb, _mm_set1_ps(kUToBlueFloat)), luma);
      }
      out.red[half] = Truncate(red[0], red[1]);
      out.green[half] = Truncate(green[0], green[1]);
      out.blue[half] = Truncate(blue[0], blue[1]);
    }
    return out;
  }
};

// Sixteen bytes as two halves of eight 16-bit lanes, less `bias`.
inline void Widen(__m128i bytes, int bias, __m128i* halves) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i biasLanes = _mm_set1_epi16(static_cast<std::int16_t>(bias));
  halves[0] = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), biasLanes);
  halves[1] = _mm_sub_epi16(_mm_unpackhi_epi8(bytes, zero), biasLanes);
}

// The chroma of sixteen pixels from a chroma row at `chroma`: sixteen
// samples, or eight each covering two pixels.
inline void LoadChroma(const std::uint8_t* chroma, int columnShift, __m128i* halves) {
  if (columnShift == 0) {
    Widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chroma)), 128, halves);
    return;
  }
  const __m128i samples =
      _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(chroma)), _mm_setzero_si128()),
                    _mm_set1_epi16(128));
  halves[0] = _mm_unpacklo_epi16(samples, samples);
  halves[1] = _mm_unpackhi_epi16(samples, samples);
}

// A layout's chroma covers two luma columns (rows) when its plane is
// narrower (shorter) than the luma plane, one otherwise. Each pixel takes
// the chroma sample that covers its place in the planes, so a picture
// cropped at odd offsets keeps its colours.
template <typename Formula>
void ConvertRows(const YuvPlanes& p, const YuvPictureArea& picture, BaseImage* image) {
  const int columnShift = p.uvWidth < p.yWidth ? 1 : 0;
  const int rowShift = p.uvHeight < p.yHeight ? 1 : 0;
  const int rows = std::min(picture.height, image->height);
  const int columns = std::min(picture.width, image->width);
  for (int row = 0; row < rows; ++row) {
    const int lumaRow = picture.y + row;
    const std::size_t chromaRow = static_cast<std::size_t>(std::min(lumaRow >> rowShift, p.uvHeight - 1)) * p.uvStride;
    const std::uint8_t* y = p.y + static_cast<std::size_t>(lumaRow) * p.yStride;
    const std::uint8_t* u = p.u + chromaRow;
    const std::uint8_t* v = p.v + chromaRow;
    std::uint8_t* out = static_cast<std::uint8_t*>(image->pixels) + static_cast<std::size_t>(row) * image->pitch;
    auto pixel = [&](int column) {
      const int lumaColumn = picture.x + column;
      const int chroma = std::min(lumaColumn >> columnShift, p.uvWidth - 1);
      Formula::Pixel(y[lumaColumn], u[chroma], v[chroma], out + 4 * column);
    };
    int column = 0;
    // The vector steps start on the first column of a chroma sample.
    if (columnShift == 1 && picture.x % 2 == 1 && columns > 0) pixel(column++);
    for (; column + 16 <= columns && picture.x + column + 16 <= p.yWidth &&
           ((picture.x + column) >> columnShift) + (16 >> columnShift) <= p.uvWidth;
         column += 16) {
      const int lumaColumn = picture.x + column;
      Lanes16 lanes;
      Widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + lumaColumn)), 16, lanes.y);
      LoadChroma(u + (lumaColumn >> columnShift), columnShift, lanes.u);
      LoadChroma(v + (lumaColumn >> columnShift), columnShift, lanes.v);
      StorePixels(Formula::Convert(lanes), out + 4 * column);
    }
    for (; column < columns; ++column) pixel(column);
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
  return 0;
}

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
  if (HasHalfChroma(planes)) {
    ConvertRows<IntegerFormula>(planes, picture, image);
  } else {
    ConvertRows<FloatFormula>(planes, picture, image);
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
