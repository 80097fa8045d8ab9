// The surface formats the device keeps: their memory layout as Direct3D
// programs see it, their OpenGL storage and the GL pixel type that reads
// that layout as it stands (for YUV formats, the RGB rows they convert
// to), and conversion of rows from 0xAARRGGBB words (the form read-backs
// pass through).
#pragma once

#include <array>
#include <cstdint>

#include "d3d9/gl_core.h"
#include "platform/d3d9.h"

namespace wqplat {

// kYuv: YV12, YUY2 and UYVY, kept in memory as Direct3D lays them out and
// converted to RGB on their way to OpenGL (yuv_conversion.h).
enum class FormatKind { kColor, kBlock, kDepth, kYuv };

struct PixelFormat {
  D_D3DFORMAT format;
  FormatKind kind;
  // Bytes per pixel, or per 4 x 4 block for block-compressed formats; YV12
  // counts its luma plane's byte.
  int bytes;
  GLenum internal_format;
  // X formats and formats without alpha read alpha as 1: sampled through a
  // swizzle, as a blend factor through the factors for 1, and read back as
  // 0xFF, whatever the storage holds there.
  bool has_alpha;
  // The GL format and type of the memory layout, so that uploads hand rows
  // over unconverted (0 for block and depth formats; YUV formats name the
  // converted rows).
  GLenum upload_format;
  GLenum upload_type;
};

// Null for a format the device does not keep.
const PixelFormat* FindPixelFormat(D_D3DFORMAT format);

// Bytes the pixels of a row occupy (a block row's blocks for DXT).
int RowBytes(const PixelFormat& format, int width);
// Bytes between rows as Direct3D reports them: rows of pixels start on
// 4-byte boundaries; DXT pitches are per block row.
int RowPitch(const PixelFormat& format, int width);
// Number of rows of the memory layout (block rows for DXT; YV12's chroma
// planes add half the rows, being half as wide at half the pitch).
int RowCount(const PixelFormat& format, int height);

// One row of `count` 0xAARRGGBB words to a colour format.
void ConvertFromArgb(const PixelFormat& format, const std::uint32_t* source, int count, std::uint8_t* target);

// The 8 bytes of a DXT1 block whose 16 pixels all show `argb`: both end
// colours that colour in R5G6B5, every index 0.
std::array<std::uint8_t, 8> SolidDxt1Block(std::uint32_t argb);

}  // namespace wqplat
