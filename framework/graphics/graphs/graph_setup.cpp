// Storage of new graphs. On the device an image is a grid of power-of-two
// textures (the sizes from the texture-piece cut, the y list outer); a graph
// shows the part of each texture that overlaps its rectangle. On the
// software screen the image is one MEMIMG and a graph a view into it.
#include "graphics/graphs/graph_setup.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/base/tracked_allocator.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_formats.h"
#include "graphics/render_state.h"
#include "graphics/screen_settings.h"

namespace {

// Counts levels by halving each side, floored and stopped at 1, until both reach 1. For 8x2: (8,2)
// to (4,1) to (2,1) to (1,1) gives 4 levels. A side of 5 goes 5, 2, 1, so odd sizes still end.
int FullMipChain(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

// Textures one grid cell takes: a device that accepts only square textures
// gets squares of the cell's shorter side.
int SquaresOfCell(int width, int height) {
  // Devices without the square-only limit give each cell exactly one texture.
  if (!Graphics().squareTexturesOnly) return 1;
  // The longer side divided by the shorter one, e.g. a 256x64 cell becomes 4 squares of 64. With
  // power-of-two sides the division is exact.
  return width > height ? width / height : height / width;
}

// The texture grid of an image on the device over the cut's column and row
// sizes, or null. Square cuts are appended behind the grid.
GraphImageInfo* LayOutDeviceImageInfo(int width, int height, std::span<const int> columnSizes,
                                      std::span<const int> rowSizes) {
  // Counts the grid cells plus the extra squares, so the one allocation below has room for the
  // squares appended later.
  int entryCount = 0;
  for (int rowSize : rowSizes) {
    for (int columnSize : columnSizes) entryCount += SquaresOfCell(columnSize, rowSize);
  }
  // The header and its entries share one zeroed block, so entry fields not set here start at zero
  // and the entries need no separate free.
  auto* info = static_cast<GraphImageInfo*>(
      TrackedAllocZero(sizeof(GraphImageInfo) + sizeof(GraphTextureEntry) * entryCount, __FILE__, __LINE__));
  if (info == nullptr) return nullptr;
  info->entries = reinterpret_cast<GraphTextureEntry*>(info + 1);
  // entryCount starts at the grid cells only. The square pass below raises it as it appends.
  const int gridCount = static_cast<int>(columnSizes.size() * rowSizes.size());
  info->entryCount = gridCount;
  int y = 0;
  for (std::size_t row = 0; row < rowSizes.size(); ++row) {
    int x = 0;
    for (std::size_t column = 0; column < columnSizes.size(); ++column) {
      // Row-major index with rows outer, so entry positions grow left to right and then downward.
      GraphTextureEntry& entry = info->entries[row * columnSizes.size() + column];
      entry.x = x;
      entry.y = y;
      entry.textureWidth = columnSizes[column];
      entry.textureHeight = rowSizes[row];
      x += columnSizes[column];
    }
    y += rowSizes[row];
  }
  // The cell's square count must be read before the cell shrinks at the end of the step, since a
  // square cell yields 1. Example: a 256x64 cell at (0,0) is wide with side 64. It appends squares
  // at x 64, 128 and 192, then becomes 64x64 itself.
  for (int i = 0; i < gridCount && Graphics().squareTexturesOnly; ++i) {
    GraphTextureEntry& cell = info->entries[i];
    const int side = cell.textureWidth < cell.textureHeight ? cell.textureWidth : cell.textureHeight;
    const bool wide = cell.textureWidth > cell.textureHeight;
    const int squares = SquaresOfCell(cell.textureWidth, cell.textureHeight);
    for (int square = 1; square < squares; ++square) {
      GraphTextureEntry& cut = info->entries[info->entryCount++];
      cut.x = cell.x + (wide ? square * side : 0);
      cut.y = cell.y + (wide ? 0 : square * side);
      cut.textureWidth = cut.textureHeight = side;
    }
    cell.textureWidth = cell.textureHeight = side;
  }
  // Runs over appended squares too. usedWidth is the part of a texture inside the image. With
  // width 300, an entry at x 256 of width 64 uses 44, and one past the edge uses 0.
  for (int i = 0; i < info->entryCount; ++i) {
    GraphTextureEntry& entry = info->entries[i];
    entry.usedWidth = std::clamp(width - entry.x, 0, entry.textureWidth);
    entry.usedHeight = std::clamp(height - entry.y, 0, entry.textureHeight);
  }
  return info;
}

// The texture grid of an image on the device, or null when memory runs out.
GraphImageInfo* AllocDeviceImageInfo(int width, int height) {
  const int oneTexture = GraphCreation().oneTexture;
  // Each call first returns only the piece count (null buffer), then is called again below to
  // write the sizes.
  const int columnCount = ComputeTexturePieceSize(width, nullptr, oneTexture);
  const int rowCount = ComputeTexturePieceSize(height, nullptr, oneTexture);
  auto* sizes = static_cast<int*>(
      TrackedAlloc(sizeof(int) * static_cast<std::size_t>(columnCount + rowCount), __FILE__, __LINE__));
  if (sizes == nullptr) return nullptr;
  ComputeTexturePieceSize(width, sizes, oneTexture);
  ComputeTexturePieceSize(height, sizes + columnCount, oneTexture);
  GraphImageInfo* info = LayOutDeviceImageInfo(width, height, std::span<const int>(sizes, columnCount),
                                               std::span<const int>(sizes + columnCount, rowCount));
  // The layout copies every size into its entries, so the buffer is freed right away.
  TrackedFree(sizes);
  return info;
}

// Drawable images never take a compressed kind. The format table index comes from bits, an 8-bit
// alpha or none, and alpha test.
int ClassifyImageInfo(const GraphImageInfo& info, std::uint32_t compressedKind) {
  ColorFormat layout{};
  layout.bits = info.colorBits;
  layout.alphaWidth = info.alphaChannel ? 8 : 0;
  layout.compressedKind = info.drawable ? 0 : compressedKind;
  return ClassifyColorFormat(&layout, info.alphaTest, info.drawable);
}

// Deletes the handle itself, so after a -1 from setup the caller holds no graph.
int FailSetup(int handle, const char* message) {
  if (message != nullptr) LogWrite(message);
  DeleteGraph(handle);
  return -1;
}

// Clears every level of a texture that is not a render target.
void ClearTextureLevels(D_IDirect3DTexture9* texture, int height) {
  // A level whose lock fails is left as it is.
  const DWORD levels = texture->GetLevelCount();
  for (DWORD level = 0; level < levels; ++level) {
    D_D3DLOCKED_RECT locked{};
    if (texture->LockRect(level, &locked, nullptr, 0) != 0) continue;
    // Rows of a level are the height shifted by the level, at least 1. With height 64, level 3
    // clears 8 rows and level 7 clears 1.
    const int rows = height >> level > 0 ? height >> level : 1;
    std::memset(locked.pBits, 0, static_cast<std::size_t>(locked.Pitch) * rows);
    texture->UnlockRect(level);
  }
}

}  // namespace

// Entries that already have a texture are skipped. After a failure, which returns at the first
// error and keeps what was made, a later call makes only the missing ones. Render targets and
// textures with a system-memory twin go to the default pool, all others to the managed pool.
int CreateGraphTextures(GraphImageInfo* info) {
  D_IDirect3DDevice9* device = Device();
  if (device == nullptr) return -1;
  if (!info->inTextures) return 0;
  const D_D3DFORMAT format = Graphics().textureFormats[info->formatIndex];
  if (format == 0) return LogWrite("指定のフォーマットで作成できるテクスチャフォーマットがありませんでした\n"), -1;
  const bool defaultPool = info->drawable || info->systemMemoryCopy;
  for (int i = 0; i < info->entryCount; ++i) {
    GraphTextureEntry& entry = info->entries[i];
    if (entry.texture != nullptr) continue;
    if (device->CreateTexture(entry.textureWidth, entry.textureHeight, info->mipLevels,
                              info->drawable ? D_D3DUSAGE_RENDERTARGET : 0, format,
                              defaultPool ? D_D3DPOOL_DEFAULT : D_D3DPOOL_MANAGED, &entry.texture, nullptr) != 0) {
      entry.texture = nullptr;
      return LogWrite("書き込み専用テクスチャの作成に失敗しました\n"), -1;
    }
    // The twin is made only for non-drawable images that ask for a system-memory copy. If it
    // fails, the device texture is released as well, leaving the entry empty.
    if (info->systemMemoryCopy && !info->drawable &&
        device->CreateTexture(entry.textureWidth, entry.textureHeight, info->mipLevels, 0x200, format,
                              D_D3DPOOL_SYSTEMMEM, &entry.memoryTwin, nullptr) != 0) {
      entry.memoryTwin = nullptr;
      ReleaseObject(&entry.texture);
      return LogWrite("メモリテクスチャの作成に失敗しました\n"), -1;
    }
    if (entry.texture->GetSurfaceLevel(0, &entry.surface) != 0) {
      entry.surface = nullptr;
      return LogWrite("テクスチャのサーフェスアドレスの取得に失敗しました\n"), -1;
    }
    // Render targets are filled with 0 by the device. Other textures are cleared by lock unless
    // the format is DXT. When there is a twin, the twin is cleared and the default-pool texture is
    // updated from it.
    if (info->drawable) {
      device->ColorFill(entry.surface, nullptr, 0);
    } else if (TextureFormatDxtKind(format) == 0) {
      ClearTextureLevels(entry.memoryTwin != nullptr ? entry.memoryTwin : entry.texture, entry.textureHeight);
      if (entry.memoryTwin != nullptr) device->UpdateTexture(entry.memoryTwin, entry.texture);
    }
  }
  return 0;
}

// Only the device objects of each entry go. The info, its entry grid and sizes stay, so the same
// info can be given to CreateGraphTextures again.
void ReleaseImageInfoTextures(GraphImageInfo* info) {
  if (!info->inTextures) return;
  for (int i = 0; i < info->entryCount; ++i) {
    GraphTextureEntry& entry = info->entries[i];
    ReleaseObject(&entry.renderSurface);
    ReleaseObject(&entry.surface);
    ReleaseObject(&entry.texture);
    ReleaseObject(&entry.memoryTwin);
  }
}

// Turns the info into a software image whatever it held before. The transparent key is used only
// without an alpha channel.
int CreateSoftwareImage(GraphImageInfo* info, int colorBits) {
  info->inTextures = 0;
  info->software = 1;
  info->mipLevels = 0;
  info->alphaTest = 0;
  info->colorBits = static_cast<std::uint8_t>(colorBits);
  info->transparentColorUsed = static_cast<std::uint8_t>(!info->alphaChannel);
  // Blend images take an 8-bit channel MEMIMG. Others take 565 for 16 bits and 32-bit RGB
  // otherwise.
  const int type = info->blendImage ? kMemImgChannel8 : colorBits == 16 ? kMemImgRgb565 : kMemImgRgb32;
  info->formatIndex = type;
  // The key is the transparent color's three lowest bytes, taken as red, green and blue, packed in
  // the MEMIMG's pixel format.
  const std::uint32_t key =
      info->transparentColorUsed
          ? EncodeFormatPixel(GetMemImgColorFormat(type, 0, 0), info->transparentColor >> 16 & 0xFF,
                              info->transparentColor >> 8 & 0xFF, info->transparentColor & 0xFF, 255)
          : 0xFFFF;
  if (CreateMemImg(&info->image, info->width, info->height, -1, key, type, 0, info->alphaChannel, 0, nullptr) == 0)
    return 0;
  return LogWrite(info->blendImage ? "ブレンド画像用メモリイメージの作成に失敗しました\n"
                                   : "メモリイメージの作成に失敗しました\n"),
         -1;
}

// A mipLevels of -1 means the creation default, and a default of -1 means the full chain.
// levelsGiven records whether the caller chose a count, which the compressed case below needs.
int SetupGraphRecord(int mipLevels, int handle, int width, int height, int alphaFlag, int alphaTestFlag,
                     std::uint32_t compressedKind) {
  GraphRecord* record = FindGraphRecord(handle);
  if (record == nullptr) return -1;
  const bool device = HardwareRendererInUse();
  const bool levelsGiven = mipLevels != -1;
  if (mipLevels == -1) mipLevels = GraphCreation().defaultMipLevels;
  if (mipLevels == -1) mipLevels = FullMipChain(width, height);

  GraphImageInfo* info = nullptr;
  if (device) {
    info = AllocDeviceImageInfo(width, height);
  } else {
    info = static_cast<GraphImageInfo*>(TrackedAllocZero(sizeof(GraphImageInfo), __FILE__, __LINE__));
  }
  if (info == nullptr) return FailSetup(handle, "グラフィックのオリジナル画像データ保存用メモリの確保に失敗しました\n");
  record->image = info;
  info->refCount = 1;
  info->inTextures = device ? 1 : 0;
  info->software = device ? 0 : 1;
  // Movie graphs set no alpha, alpha test or level count, so mipLevels stays 0 from the zeroed
  // allocation.
  if (GraphCreation().movieFlag) {
    info->drawable = 1;
    info->systemMemoryCopy = 1;
  } else {
    info->alphaChannel = static_cast<std::uint8_t>(alphaFlag != 0);
    info->alphaTest = static_cast<std::uint8_t>(alphaTestFlag != 0);
    info->systemMemoryCopy = static_cast<std::uint8_t>(GraphCreation().systemMemCopyFlag != 0);
    // On the device a graph with alpha never gets createDrawableFlag.
    info->createDrawableFlag = static_cast<std::uint8_t>(device && alphaFlag ? 0 : GraphCreation().drawableFlag != 0);
    // Only software images that are not blend images are drawable here. Device graphs start
    // non-drawable.
    info->drawable = static_cast<std::uint8_t>(!device && !GraphCreation().blendImageFlag);
    info->mipLevels = static_cast<std::uint8_t>(mipLevels);
  }
  const int screenBits = Screen().colorBits == 16 ? 16 : 32;
  if (device) {
    // The creation setting wins. Otherwise alpha gives 32 bits, and no alpha gives the screen's
    // 16, or 32 for any other depth. Software images get their bits in CreateSoftwareImage.
    info->colorBits = static_cast<std::uint8_t>(GraphCreation().colorBits ? GraphCreation().colorBits
                                                : alphaFlag               ? 32
                                                                          : screenBits);
  }
  info->blendImage = static_cast<std::uint8_t>(GraphCreation().blendImageFlag != 0);
  info->transparentColor = TransparentColor;
  info->width = width;
  info->height = height;
  record->width = width;
  record->height = height;

  if (device) {
    // Classification reads the alpha, test, bits and drawable fields, so it runs only after all of
    // them are set.
    info->formatIndex = ClassifyImageInfo(*info, compressedKind);
    // Compressed levels cannot be made here: a compressed texture has only
    // the levels its image brings.
    if (!levelsGiven && TextureFormatDxtKind(Graphics().textureFormats[info->formatIndex]) != 0) info->mipLevels = 1;
    if (CreateGraphTextures(info) != 0) return FailSetup(handle, nullptr);
  } else if (CreateSoftwareImage(info, GraphCreation().colorBits ? GraphCreation().colorBits : screenBits) != 0) {
    return FailSetup(handle, nullptr);
  }
  // Draw info needs the finished storage, so it comes last. Its failure also deletes the handle.
  if (CreateGraphTextureDrawInfo(handle) != 0) return FailSetup(handle, nullptr);
  return 0;
}

// Software images get a MEMIMG view of the graph's rectangle. On the device, each texture entry
// overlapping the rectangle becomes one piece.
int CreateGraphTextureDrawInfo(int handle) {
  GraphRecord* record = FindGraphRecord(handle);
  if (record == nullptr || record->image == nullptr) return -1;
  GraphImageInfo* info = record->image;
  if (!info->inTextures) {
    MakeMemImgView(&record->view, &info->image, record->imageX, record->imageY, record->width, record->height);
    return 0;
  }
  const int left = record->imageX, top = record->imageY;
  const int right = left + record->width, bottom = top + record->height;
  auto overlaps = [&](const GraphTextureEntry& e) {
    return e.x < right && e.x + e.usedWidth > left && e.y < bottom && e.y + e.usedHeight > top;
  };
  int count = 0;
  for (int i = 0; i < info->entryCount; ++i) count += overlaps(info->entries[i]) ? 1 : 0;
  auto* pieces =
      static_cast<GraphTexturePiece*>(TrackedAllocZero(sizeof(GraphTexturePiece) * count, __FILE__, __LINE__));
  // The old pieces are freed only after the new array exists, so a failed allocation keeps the
  // previous draw info.
  if (pieces == nullptr && count > 0) {
    LogWrite("画像描画情報格納用メモリの確保に失敗しました\n");
    return LogWrite("テクスチャ描画情報の作成に失敗しました\n"), -1;
  }
  TrackedFree(record->pieces);
  record->pieces = pieces;
  record->pieceCount = count;
  for (int i = 0; i < info->entryCount; ++i) {
    GraphTextureEntry& entry = info->entries[i];
    if (!overlaps(entry)) continue;
    GraphTexturePiece& piece = *pieces++;
    // Clips the entry's used area to the graph. Example: a graph at imageX 200, width 100, over
    // entries at x 0 (used 256) and x 256 (used 44). The first gives destX 0, sourceX 200, width
    // 56; the second gives destX 56, sourceX 0, width 44.
    const int x0 = entry.x > left ? entry.x : left;
    const int y0 = entry.y > top ? entry.y : top;
    const int x1 = entry.x + entry.usedWidth < right ? entry.x + entry.usedWidth : right;
    const int y1 = entry.y + entry.usedHeight < bottom ? entry.y + entry.usedHeight : bottom;
    piece.entry = &entry;
    piece.destX = x0 - left;
    piece.destY = y0 - top;
    piece.sourceX = x0 - entry.x;
    piece.sourceY = y0 - entry.y;
    piece.width = x1 - x0;
    piece.height = y1 - y0;
    // Corner bit 0 selects the right edge and bit 1 the lower edge, giving the order top-left,
    // top-right, bottom-left, bottom-right.
    for (int corner = 0; corner < 4; ++corner) {
      const int right = corner & 1, lower = corner >> 1;
      float* v = piece.vertices[corner];
      v[0] = static_cast<float>(piece.destX + right * piece.width);
      v[1] = static_cast<float>(piece.destY + lower * piece.height);
      // Texture coordinates divide by the whole texture size, not the used size, since the texture
      // is larger than the used part when padded.
      v[2] = static_cast<float>(piece.sourceX + right * piece.width) / static_cast<float>(entry.textureWidth);
      v[3] = static_cast<float>(piece.sourceY + lower * piece.height) / static_cast<float>(entry.textureHeight);
      // Which side of the graph's top-left to bottom-right diagonal the corner lies on.
      piece.diagonalSide[corner] = static_cast<std::uint8_t>(
          v[0] * static_cast<float>(record->height) > v[1] * static_cast<float>(record->width) ? 1 : 0);
    }
  }
  return 0;
}
