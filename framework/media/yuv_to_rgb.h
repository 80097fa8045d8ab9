// Planar YUV pictures (video range) into 32-bit RGB images and into the
// packed layouts of the YUV surfaces that Direct3D stretches.
#pragma once

#include <cstdint>

#include "WqLib.h"

// A picture's three planes, top row first: rows of `width` bytes `stride`
// bytes apart.
struct YuvPlanes {
  std::uint8_t* y;
  std::uint8_t* u;
  std::uint8_t* v;
  std::int32_t yWidth, yHeight, yStride;
  std::int32_t uvWidth, uvHeight, uvStride;
};

// The part of the planes' luma that is shown, in luma pixels; coded frames
// come in whole blocks, so the planes may be larger than the picture.
struct YuvPictureArea {
  std::int32_t x, y, width, height;
};

// Builds the fixed-point tables (14 fraction bits) once and picks the
// widest kernel the processor runs; 0.
int BuildYuvToRgbTables();

// The conversion's kernels, narrowest first: every one gives the same
// bytes, which is how the tests hold each to the same model.
enum class YuvKernel { kScalar, kSse2, kAvx2, kAvx512 };
YuvKernel WidestYuvKernel();
// Converts with `kernel` from now on, or with the widest one the processor
// runs if that is narrower.
void UseYuvKernel(YuvKernel kernel);

// 1 when the picture starts and ends on whole 2 x 2 blocks.
bool IsOnWholeBlocks(const YuvPictureArea& picture);
// 1 when the chroma planes are half the luma plane both ways (4:2:0).
bool HasHalfChroma(const YuvPlanes& planes);
// 1 when the planes are 4:2:0 and the picture lies on whole 2 x 2 blocks.
bool IsYuv420(const YuvPlanes& planes, const YuvPictureArea& picture);
// Writes the picture into a 32-bit image (bytes blue, green, red, 255),
// clipped to the image: by the integer factors for 4:2:0 planes, whatever
// the picture's size and offsets, by the single-precision factors for any
// other layout; each pixel with the chroma that covers it in that layout.
void ConvertYuvToXrgb(const YuvPlanes& planes, const YuvPictureArea& picture, BaseImage* image);

// The packed surface layouts of a 4:2:0 picture at the locked pitch.
enum class YuvSurfaceLayout { kYv12, kYuy2, kUyvy };
void WriteYuvSurface(const YuvPlanes& planes, const YuvPictureArea& picture, YuvSurfaceLayout layout,
                     std::uint8_t* bits, int pitch);
