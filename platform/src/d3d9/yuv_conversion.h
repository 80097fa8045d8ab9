// How the device shows its YUV surfaces (YV12, YUY2, UYVY): their memory
// images read as RGB rows, which is the form their OpenGL side keeps, so
// that StretchRect onto an RGB target converts as display hardware does.
#pragma once

#include <cstdint>

#include "d3d9/pixel_format.h"

namespace wqplat {

// One video-range (BT.601) sample as 0xFFRRGGBB, in 8-bit fixed point:
//   c = Y - 16, d = U - 128, e = V - 128
//   R = (298c + 409e + 128) >> 8
//   G = (298c - 100d - 208e + 128) >> 8
//   B = (298c + 516d + 128) >> 8
// each clamped to 0..255 (the shifts round toward minus infinity).
std::uint32_t YuvToArgb(int y, int u, int v);

// Rows [first, first + count) of a YUV surface's memory image (`pitch` as
// the lock reports it, the surface `width` x `height`) as `width` words a
// row of 0xAARRGGBB. Each pixel takes the chroma of the block that holds
// it: a pair of pixels in YUY2 and UYVY, 2 x 2 pixels in YV12.
void ConvertYuvRows(const PixelFormat& format, const std::uint8_t* memory, int pitch, int width, int height, int first,
                    int count, std::uint32_t* argb);

}  // namespace wqplat
