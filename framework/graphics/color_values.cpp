// Colour values in the screen's format, and the screen and renderer
// queries games ask before drawing.
#include "graphics/color_values.h"

#include "WqLib.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_settings.h"

namespace {

// Keeps the top `width` bits of the 8-bit value and moves them up to `shift`; for example, 200
// (0xC8) with width 5 and shift 11 gives 200 >> 3 = 25, then 25 << 11 = 0xC800.
std::uint32_t Channel(int value, int width, int shift) {
  return (static_cast<std::uint32_t>(value & 0xFF) >> (8 - width)) << shift;
}

// Scales the field back to 0..255 by its largest value, so a 5-bit 31 gives 255 and 16 gives 16 *
// 255 / 31 = 131.
std::uint32_t UnpackChannel(std::uint32_t color, std::uint32_t mask, int shift, int width) {
  return ((color & mask) >> shift) * 255 / ((1u << width) - 1);
}

}  // namespace

std::uint32_t EncodeColor(const ColorFormat* format, int red, int green, int blue) {
  // The format's unusedMask sets the bits that no channel uses.
  return Channel(red, format->redWidth, format->redShift) + Channel(green, format->greenWidth, format->greenShift) +
         Channel(blue, format->blueWidth, format->blueShift) + format->unusedMask;
}

std::uint32_t EncodeBackgroundColor(const ColorFormat* format) {
  const std::uint32_t color = GetScreenBackgroundColor();
  // The background colour is read as 0xRRGGBB; Channel masks each argument to 8 bits, so the
  // shifts need no masking here.
  return EncodeColor(format, static_cast<int>(color >> 16), static_cast<int>(color >> 8), static_cast<int>(color));
}

std::uint32_t MakeColor(int red, int green, int blue) { return EncodeColor(GetScreenColorFormat(), red, green, blue); }

int UnpackColor(std::uint32_t color, std::uint32_t* red, std::uint32_t* green, std::uint32_t* blue) {
  const ColorFormat* f = GetScreenColorFormat();
  *red = UnpackChannel(color, f->redMask, f->redShift, f->redWidth);
  *green = UnpackChannel(color, f->greenMask, f->greenShift, f->greenWidth);
  *blue = UnpackChannel(color, f->blueMask, f->blueShift, f->blueWidth);
  // Always gives 0.
  return 0;
}
