// New pixels for an existing graph: a picture (base image or DIB) put into
// it, or one colour over all of it.
#include <algorithm>
#include <cstring>

#include "WqLib.h"
#include "graphics/blend_weight_image.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_transfer.h"
#include "graphics/render_state.h"
#include "platform/gdi32.h"
#include "softrender/colour_shapes.h"

namespace {

// Values of biCompression: uncompressed (BI_RGB) and bit-field masks (BI_BITFIELDS).
constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;

// The pixel layout a DIB header describes; -1 for one that is not a plain
// 8-, 16-, 24- or 32-bit DIB.
int DibFormat(const BITMAPINFO* dib, ColorFormat* format) {
  const BITMAPINFOHEADER& header = dib->bmiHeader;
  // With BI_BITFIELDS the red, green and blue masks follow the header, where the colour table
  // would otherwise be.
  const auto* masks = reinterpret_cast<const DWORD*>(dib->bmiColors);
  const bool bitfields = header.biCompression == kBiBitfields;
  if (!bitfields && header.biCompression != kBiRgb) return -1;
  switch (header.biBitCount) {
    case 8:
      // An 8-bit DIB is paletted; 256 palette entries are copied, whatever biClrUsed says.
      if (bitfields) return -1;
      MakeColorFormatPal8(format);
      std::memcpy(format->palette, dib->bmiColors, sizeof(RGBQUAD) * 256);
      return 0;
    case 16:
      return bitfields ? MakeColorFormatFromMasks(format, 16, masks[0], masks[1], masks[2], 0)
                       : MakeColorFormatFromMasks(format, 16, 0x7C00, 0x03E0, 0x001F, 0);
    case 24: return bitfields ? -1 : MakeColorFormatRgb24(format);
    case 32:
      return bitfields ? MakeColorFormatFromMasks(format, 32, masks[0], masks[1], masks[2], 0)
                       : MakeColorFormatXrgb32(format);
    default: return -1;
  }
}

// A top-down copy of a DIB (bottom-up when its height is positive); 0 or -1.
int DibToBaseImage(const BITMAPINFO* dib, const void* bits, BaseImage* image) {
  if (dib == nullptr || bits == nullptr) return -1;
  ColorFormat format{};
  if (DibFormat(dib, &format) != 0) return -1;
  const int width = dib->bmiHeader.biWidth;
  // The sign of biHeight gives the row order and its magnitude the row count.
  const int height = std::abs(dib->bmiHeader.biHeight);
  if (width < 1 || height < 1 || CreateBaseImageSameFormat(width, height, &format, image) != 0) return -1;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * format.bytesPerPixel;
  // DIB rows are padded to a multiple of 4 bytes. Width 5 at 3 bytes per pixel is 15 bytes, so the
  // pitch is 16.
  const std::size_t dibPitch = (rowBytes + 3) & ~std::size_t{3};
  const bool bottomUp = dib->bmiHeader.biHeight > 0;
  for (int y = 0; y < height; ++y) {
    // Bottom-up, output row y reads DIB row height-1-y. With height 4, y 0 reads row 3.
    const auto* row = static_cast<const std::uint8_t*>(bits) + dibPitch * (bottomUp ? height - 1 - y : y);
    std::memcpy(static_cast<std::uint8_t*>(image->pixels) + static_cast<std::size_t>(image->pitch) * y, row, rowBytes);
  }
  return 0;
}

// image and alpha point either at the caller's base images or at dib and dibAlpha. Only dib and
// dibAlpha are released by the destructor.
struct Picture {
  BaseImage* image = nullptr;
  BaseImage* alpha = nullptr;
  BaseImage dib{}, dibAlpha{};
  ~Picture() {
    ReleaseBaseImage(&dib);
    ReleaseBaseImage(&dibAlpha);
  }
};

// The picture to put in, from the bitmap arguments or the base images.
int TakePicture(Picture* picture, const void* bits, const BITMAPINFO* bitmap, const void* alphaBits,
                const BITMAPINFO* alphaBitmap, int fromBitmap, BaseImage* image, BaseImage* alpha) {
  // A caller's base image may come without alpha; only a null image fails.
  if (!fromBitmap) {
    picture->image = image;
    picture->alpha = alpha;
    return image != nullptr ? 0 : -1;
  }
  // On a failure here or below, whatever was converted is released by Picture's destructor.
  if (DibToBaseImage(bitmap, bits, &picture->dib) != 0) return -1;
  picture->image = &picture->dib;
  if (alphaBitmap != nullptr) {
    if (DibToBaseImage(alphaBitmap, alphaBits, &picture->dibAlpha) != 0) return -1;
    picture->alpha = &picture->dibAlpha;
  }
  return 0;
}

// The record's file name, position in the picture and option word.
void RememberSource(GraphRecord* record, int graph, const char* fileName, int x, int y, int optionWord) {
  // The restore hands the graph its own name back: the shared block stays.
  if (fileName == nullptr || record->fileName == nullptr || std::strcmp(fileName, record->fileName->path) != 0)
    SetGraphFileName(graph, fileName, -1);
  // fileX and fileY record where the graph's top-left lies in the source picture.
  record->fileX = x;
  record->fileY = y;
  record->loadFlag = optionWord;
}

}  // namespace

int SetGraphImage(const void* bitmapBits, const BITMAPINFO* bitmap, const void* alphaBitmapBits,
                  const BITMAPINFO* alphaBitmap, const char* fileName, int fromBitmap, BaseImage* image,
                  BaseImage* alphaImage, int sourceX, int sourceY, int graph, int optionWord) {
  GraphRecord* record = FindGraphRecord(graph);
  if (!Graphics().started || record == nullptr) return -1;
  Picture picture;
  if (TakePicture(&picture, bitmapBits, bitmap, alphaBitmapBits, alphaBitmap, fromBitmap, image, alphaImage) != 0)
    return -1;
  RememberSource(record, graph, fileName, sourceX, sourceY, optionWord);
  // The graph takes a rectangle of its own size starting at (sourceX, sourceY), placed at its (0,
  // 0). A 32×32 graph with source (64, 0) takes columns 64 to 96.
  const RECT source{sourceX, sourceY, sourceX + record->width, sourceY + record->height};
  return TransferImageToGraph(graph, source, 0, 0, picture.image, picture.alpha, UseTransparentColor, 0);
}

int SetGraphImageRect(const void* bitmapBits, const BITMAPINFO* bitmap, const void* alphaBitmapBits,
                      const BITMAPINFO* alphaBitmap, const char* fileName, int fromBitmap, BaseImage* image,
                      BaseImage* alphaImage, const RECT* sourceRect, int destinationX, int destinationY, int graph,
                      int optionWord) {
  GraphRecord* record = FindGraphRecord(graph);
  if (!Graphics().started || record == nullptr) return -1;
  Picture picture;
  if (TakePicture(&picture, bitmapBits, bitmap, alphaBitmapBits, alphaBitmap, fromBitmap, image, alphaImage) != 0)
    return -1;
  // Without a rectangle the whole picture is used, placed at the destination point.
  const RECT source = sourceRect != nullptr ? *sourceRect : RECT{0, 0, picture.image->width, picture.image->height};
  // The stored position is the picture point that lands on the graph's (0, 0). Source left 40
  // drawn at destination x 10 gives fileX 30; without a rectangle it is (0, 0).
  RememberSource(record, graph, fileName, sourceRect != nullptr ? source.left - destinationX : 0,
                 sourceRect != nullptr ? source.top - destinationY : 0, optionWord);
  return TransferImageToGraph(graph, source, destinationX, destinationY, picture.image, picture.alpha,
                              UseTransparentColor, 0);
}

int FillGraphColor(int graph, int red, int green, int blue, int alpha) {
  GraphRecord* record = FindGraphRecord(graph);
  if (record == nullptr) return -1;
  // Each channel is clamped to 0 to 255 before use, so 300 becomes 255 and -5 becomes 0.
  const auto clamp = [](int channel) { return static_cast<std::uint32_t>(std::clamp(channel, 0, 255)); };
  // Pending batched draws go out before the graph's pixels change.
  FlushVertexBatch();
  // A memory-image graph is filled through its view with red, green and blue only; the alpha
  // argument is not used. Blend weights made from the view are then forgotten.
  if (!record->image->inTextures) {
    const RECT whole{0, 0, record->width, record->height};
    MemImgFillRect(
        &record->view, &whole,
        MakeColor(static_cast<int>(clamp(red)), static_cast<int>(clamp(green)), static_cast<int>(clamp(blue))));
    ForgetBlendWeightsOf(&record->view);
    return 0;
  }
  D_IDirect3DDevice9* device = Device();
  if (device == nullptr) return -1;
  // ColorFill is used only on drawable textures. A graph with other textures is left unchanged and
  // still returns 0.
  if (!record->image->drawable) return 0;
  // The colour is packed as A8R8G8B8. Red 255, green 0, blue 128 and alpha 64 give 0x40FF0080.
  const D_D3DCOLOR color = clamp(alpha) << 24 | clamp(red) << 16 | clamp(green) << 8 | clamp(blue);
  for (int i = 0; i < record->pieceCount; ++i) {
    const GraphTexturePiece& piece = record->pieces[i];
    // Each piece fills only its own area of its texture surface, so only the graph's own part of a
    // shared texture changes.
    const RECT area{piece.sourceX, piece.sourceY, piece.sourceX + piece.width, piece.sourceY + piece.height};
    device->ColorFill(piece.entry->surface, &area, color);
  }
  return 0;
}
