// The parts of an image transfer on the device: one texture entry's share
// of the rectangle and the three ways pixels reach textures (converted
// pixels, compressed blocks as they stand, and render targets filled
// through a system-memory surface).
#pragma once

#include <cstdint>

#include "graphics/graph_record.h"
#include "platform/wintypes.h"

// The image and how its pixels are converted.
struct TransferSource {
  const BaseImage* image;
  const BaseImage* alpha;
  bool keyToAlpha;  // the colour key becomes transparent
  std::uint32_t keyColor;
};

// Where the copied rectangle meets one texture entry.
struct EntryOverlap {
  RECT piece;  // in the texture's level 0
  RECT image;  // the same texels in the source image
  // The entry ends inside its texture at the copy's right (bottom) edge:
  // one more column (row) repeats the edge so that filtering there does not
  // mix in the texture's unused texels.
  bool extraColumn, extraRow;
};

// False when the rectangle `source` of the image, put at (imageX, imageY) of
// the whole image, misses the entry.
bool OverlapEntry(const GraphTextureEntry& entry, const RECT& source, int imageX, int imageY, EntryOverlap* overlap);

// Converts `from` of the image into `pixels` (laid out as `layout`) at (x, y).
void ConvertSourceRect(const TransferSource& source, void* pixels, std::uint32_t pitch, const ColorFormat* layout,
                       int x, int y, const RECT& from);

// Each of these logs its failure and returns -1, else 0.
int TransferPixelsToEntry(GraphTextureEntry& entry, const ColorFormat* layout, const EntryOverlap& overlap,
                          const TransferSource& source);
int TransferBlocksToEntry(GraphTextureEntry& entry, const EntryOverlap& overlap, const BaseImage& image);
int TransferToDrawable(GraphImageInfo& info, D_D3DFORMAT format, const ColorFormat* layout, const RECT& source,
                       int imageX, int imageY, const TransferSource& from);
