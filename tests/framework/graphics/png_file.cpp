/*
 * Encodes a row-major array of packed 0xAARRGGBB pixels into an in-memory PNG with libpng.
 * AppendBytes is installed as the write callback, so every block libpng emits is appended to one
 * std::string. The header declares 8-bit RGB, or RGBA when alpha is set. Each row is unpacked into
 * a byte buffer and written in turn. A libpng error jumps back to the setjmp and gives an empty
 * string.
 */
#include "framework/graphics/png_file.h"

#include <png.h>

namespace wqtest {
namespace {

// libpng's write callback: the io pointer is the std::string passed to png_set_write_fn, so output
// blocks are appended in the order libpng writes them.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string EncodePng(const std::vector<std::uint32_t>& pixels, int width, int height, bool alpha) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp is armed before any libpng call that can fail, and libpng's error handler returns here.
  // If info creation failed, the short-circuit skips setjmp and only the write struct is
  // destroyed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = alpha ? 4 : 3;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The caller must supply at least width * height pixels, row after row. For example,
      // 0x80FF4020 becomes R 0xFF, G 0x40, B 0x20, and A 0x80 when alpha is set.
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      png_byte* out_pixel = &row[static_cast<std::size_t>(x) * channels];
      out_pixel[0] = static_cast<png_byte>(p >> 16);
      out_pixel[1] = static_cast<png_byte>(p >> 8);
      out_pixel[2] = static_cast<png_byte>(p);
      if (alpha) out_pixel[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  // Writes the trailing chunk before the struct is destroyed, so the string holds a complete file.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace wqtest
