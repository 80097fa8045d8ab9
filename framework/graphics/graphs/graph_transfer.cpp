// Image rectangles into graphs: on the device into each texture piece the
// rectangle overlaps, the way the graph's texture format takes pixels; on
// the software screen into the image's MEMIMG.
#include "graphics/graphs/graph_transfer.h"

#include <algorithm>

#include "core/base/log_file.h"
#include "graphics/blend_weight_image.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_formats.h"
#include "graphics/graphs/texture_transfer.h"
#include "image/color_format.h"
#include "image/pixel_convert.h"

namespace {

// Clips only the far edges: the limit is the whole image's size when wholeImage is set, else the
// end of the graph's own region in the image. For example, a graph at imageX 64 with width 32 and
// x 10 gives imageX 74 and limitX 96, so a 40-wide source is cut to 22 columns.
int TransferToMemImg(const GraphRecord& record, GraphImageInfo& info, const RECT& source, int imageX, int imageY,
                     BaseImage* image, const BaseImage* alpha, int wholeImage) {
  const int limitX = wholeImage ? info.width : record.imageX + record.width;
  const int limitY = wholeImage ? info.height : record.imageY + record.height;
  const int width = std::min<int>(source.right - source.left, limitX - imageX);
  const int height = std::min<int>(source.bottom - source.top, limitY - imageY);
  // A negative origin is refused rather than clipped, as is a rectangle that clipping leaves
  // empty.
  if (width < 1 || height < 1 || imageX < 0 || imageY < 0) return -1;
  const int result =
      LoadBaseImageToMemImg(image, alpha, &info.image, source.left, source.top, width, height, imageX, imageY, 0);
  // Runs after every load, whether or not it succeeded.
  ForgetBlendWeightsOf(&info.image);
  // Any nonzero load result becomes -1.
  return result == 0 ? 0 : -1;
}

// A compressed texture takes the image's blocks as they stand, so only an
// image of the same compression.
int TransferBlocks(GraphImageInfo& info, std::uint32_t kind, const RECT& source, int imageX, int imageY,
                   const BaseImage& image) {
  // The caller reaches this before any decompression, so an uncompressed image (kind 0) never
  // matches kinds 1 to 5 and is refused here.
  if (image.format.compressedKind != kind)
    return LogWrite("DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません\n"), -1;
  EntryOverlap overlap{};
  // The first entry that fails stops the loop; entries before it keep what was already written.
  for (int i = 0; i < info.entryCount; ++i) {
    if (OverlapEntry(info.entries[i], source, imageX, imageY, &overlap) &&
        TransferBlocksToEntry(info.entries[i], overlap, image) != 0)
      return -1;
  }
  return 0;
}

}  // namespace

// Intersects the placed rectangle with the entry's used area, both in whole-image coordinates.
// Take entry.x 256 with usedWidth 100, imageX 200 and a 100-wide source: right is 300, x0 is 256
// and x1 is 300. That gives piece columns 0 to 44 and image columns source.left+56 to
// source.left+100.
bool OverlapEntry(const GraphTextureEntry& entry, const RECT& source, int imageX, int imageY, EntryOverlap* overlap) {
  const int right = imageX + (source.right - source.left), bottom = imageY + (source.bottom - source.top);
  const int x0 = std::max(imageX, entry.x), y0 = std::max(imageY, entry.y);
  const int x1 = std::min(right, entry.x + entry.usedWidth), y1 = std::min(bottom, entry.y + entry.usedHeight);
  if (x0 >= x1 || y0 >= y1) return false;
  overlap->piece = RECT{x0 - entry.x, y0 - entry.y, x1 - entry.x, y1 - entry.y};
  overlap->image = RECT{source.left + (x0 - imageX), source.top + (y0 - imageY), source.left + (x1 - imageX),
                        source.top + (y1 - imageY)};
  // Set only when the overlap reaches the used edge and the texture has spare columns past it,
  // e.g. usedWidth 100 in a 128-wide texture.
  overlap->extraColumn = x1 == entry.x + entry.usedWidth && entry.usedWidth < entry.textureWidth;
  overlap->extraRow = y1 == entry.y + entry.usedHeight && entry.usedHeight < entry.textureHeight;
  return true;
}

void ConvertSourceRect(const TransferSource& s, void* pixels, std::uint32_t pitch, const ColorFormat* layout, int x,
                       int y, const RECT& from) {
  // Without an alpha companion, the alpha pixels, pitch and format are passed as null, 0 and null.
  ConvertPixelRect(pixels, pitch, layout, s.image->pixels, s.image->pitch, &s.image->format,
                   s.alpha != nullptr ? s.alpha->pixels : nullptr, s.alpha != nullptr ? s.alpha->pitch : 0,
                   s.alpha != nullptr ? &s.alpha->format : nullptr, x, y, &from, 0, s.keyToAlpha ? 1 : 0, s.keyColor, 0,
                   0, 0, 0, 0);
}

int TransferImageToGraph(int graph, const RECT& source, int x, int y, BaseImage* image, const BaseImage* alpha,
                         int useTransparentColor, int wholeImage) {
  GraphRecord* record = FindGraphRecord(graph);
  // These failures return before the batch is flushed.
  if (!Graphics().started || record == nullptr || image == nullptr) return -1;
  // Quads already batched are drawn before the graph's pixels change.
  FlushVertexBatch();
  // An empty rectangle still flushes the batch, then succeeds with nothing copied.
  if (source.right - source.left < 1 || source.bottom - source.top < 1) return 0;
  GraphImageInfo& info = *record->image;
  // Graph-relative coordinates are shifted by the graph's offset in its image.
  const int imageX = wholeImage ? x : record->imageX + x;
  const int imageY = wholeImage ? y : record->imageY + y;
  // Only texture-backed graphs need the device; a MEMIMG graph goes on without it.
  if (info.inTextures && Device() == nullptr) return -1;
  // The layout is the texture's own format's: a format the device lacks
  // was replaced by another when the device started.
  const D_D3DFORMAT format = info.inTextures ? Graphics().textureFormats[info.formatIndex] : D_D3DFMT_UNKNOWN;
  // Checked before decompression so that a compressed image still has its blocks.
  if (const std::uint32_t kind = TextureFormatDxtKind(format); kind != 0)
    return TransferBlocks(info, kind, source, imageX, imageY, *image);
  if (DecompressBaseImage(image) != 0) return LogWrite("標準イメージ用のメモリ確保に失敗しました\n"), -1;
  // The MEMIMG path takes the now decompressed image.
  if (!info.inTextures) return TransferToMemImg(*record, info, source, imageX, imageY, image, alpha, wholeImage);
  const ColorFormat* layout = GetColorFormatDesc(format);
  if (layout == nullptr) return -1;
  // The key becomes alpha only when no alpha image is given and the graph has an alpha channel or
  // alpha test.
  const bool keyToAlpha = useTransparentColor && (info.alphaChannel || info.alphaTest) && alpha == nullptr;
  const TransferSource from{image, alpha, keyToAlpha, info.transparentColor};
  if (info.drawable) return TransferToDrawable(info, format, layout, source, imageX, imageY, from);
  EntryOverlap overlap{};
  for (int i = 0; i < info.entryCount; ++i) {
    if (OverlapEntry(info.entries[i], source, imageX, imageY, &overlap) &&
        TransferPixelsToEntry(info.entries[i], layout, overlap, from) != 0)
      return -1;
  }
  return 0;
}
