// Converted pixels into one texture entry: level 0 from the image; the
// levels below it copied from the image when it carries them all, else
// each halved from the level above in a work buffer.
#include <algorithm>
#include <cstring>

#include "core/base/log_file.h"
#include "core/base/tracked_allocator.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_transfer.h"
#include "image/base_image.h"
#include "image/pixel_convert.h"

namespace {

int CarriedLevels(const BaseImage* image) { return std::max<int>(1, static_cast<int>(image->mipCount)); }

bool CarriesLevels(const TransferSource& s, int levels) {
  return CarriedLevels(s.image) >= levels && (s.alpha == nullptr || CarriedLevels(s.alpha) >= levels);
}

// The overlap and its repeated edge column and row, at (x, y) of `pixels`.
void ConvertFirstLevel(const TransferSource& s, const EntryOverlap& o, const ColorFormat* layout, void* pixels,
                       std::uint32_t pitch, int x, int y) {
  const RECT& part = o.image;
  const int width = part.right - part.left, height = part.bottom - part.top;
  ConvertSourceRect(s, pixels, pitch, layout, x, y, part);
  if (o.extraColumn)
    ConvertSourceRect(s, pixels, pitch, layout, x + width, y, RECT{part.right - 1, part.top, part.right, part.bottom});
  if (o.extraRow)
    ConvertSourceRect(s, pixels, pitch, layout, x, y + height,
                      RECT{part.left, part.bottom - 1, part.right, part.bottom});
  if (o.extraColumn && o.extraRow)
    ConvertSourceRect(s, pixels, pitch, layout, x + width, y + height,
                      RECT{part.right - 1, part.bottom - 1, part.right, part.bottom});
}

// Every level below the first, each halved from the one above through two
// work buffers in turn; `first` is the locked level 0 of the texture's size.
int BuildLevels(D_IDirect3DTexture9* texture, const ColorFormat* layout, const void* first, std::uint32_t firstPitch,
                int width, int height) {
  const int bytes = layout->bytesPerPixel;
  const std::size_t bufferBytes =
      static_cast<std::size_t>(std::max(1, width / 2)) * static_cast<std::size_t>(std::max(1, height / 2)) * bytes;
  auto* work = static_cast<std::uint8_t*>(TrackedAlloc(bufferBytes * 2, __FILE__, __LINE__));
  if (work == nullptr)
    return LogWrite("テクスチャへ転送する画像を一時的に格納するメモリ領域の確保に失敗しました\n"), -1;
  const void* above = first;
  std::uint32_t abovePitch = firstPitch;
  int result = 0;
  for (DWORD level = 1; level < texture->GetLevelCount(); ++level) {
    std::uint8_t* buffer = work + (level % 2) * bufferBytes;
    const int halfWidth = std::max(1, width / 2), halfHeight = std::max(1, height / 2);
    const auto rowBytes = static_cast<std::uint32_t>(halfWidth * bytes);
    ShrinkPixelsByHalf(layout, buffer, rowBytes, above, abovePitch, 0, 0, 0, 0, width, height);
    D_D3DLOCKED_RECT locked{};
    if (texture->LockRect(level, &locked, nullptr, 0) != 0) {
      LogWrite("ミップマップテクスチャのロックに失敗しました\n");
      result = -1;
      break;
    }
    for (int row = 0; row < halfHeight; ++row)
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(row) * locked.Pitch,
                  buffer + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    texture->UnlockRect(level);
    above = buffer;
    abovePitch = rowBytes;
    width = halfWidth;
    height = halfHeight;
  }
  TrackedFree(work);
  return result;
}

// One level an image carries, seen as an image of its own.
BaseImage LevelView(const BaseImage* image, int level) {
  const BaseImageLevel found = GetBaseImageLevel(image, level);
  BaseImage view = *image;
  view.pixels = const_cast<std::uint8_t*>(found.pixels);
  view.pitch = found.pitch;
  view.width = found.width;
  view.height = found.height;
  view.mipCount = 0;
  return view;
}

// A level-0 rectangle at `level`: each side halved that many times, the
// far edges rounded outwards, clipped to the level's size.
RECT AtLevel(const RECT& r, int level, int width, int height) {
  const int round = (1 << level) - 1;
  return RECT{r.left >> level, r.top >> level, std::min(width, (r.right + round) >> level),
              std::min(height, (r.bottom + round) >> level)};
}

// The image's own levels into the texture's levels below the first.
int CopyCarriedLevels(D_IDirect3DTexture9* texture, const ColorFormat* layout, const EntryOverlap& o,
                      const TransferSource& s) {
  for (DWORD level = 1; level < texture->GetLevelCount(); ++level) {
    const int shift = static_cast<int>(level);
    const BaseImage image = LevelView(s.image, shift);
    BaseImage alpha{};
    if (s.alpha != nullptr) alpha = LevelView(s.alpha, shift);
    D_D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    const RECT from = AtLevel(o.image, shift, image.width, image.height);
    const RECT to = AtLevel(o.piece, shift, static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    const int width = std::min(from.right - from.left, to.right - to.left);
    const int height = std::min(from.bottom - from.top, to.bottom - to.top);
    if (width < 1 || height < 1) continue;
    const RECT written{to.left, to.top, to.left + width, to.top + height};
    D_D3DLOCKED_RECT locked{};
    if (texture->LockRect(level, &locked, &written, 0) != 0)
      return LogWrite("ミップマップテクスチャのロックに失敗しました\n"), -1;
    const TransferSource levelSource{&image, s.alpha != nullptr ? &alpha : nullptr, s.keyToAlpha, s.keyColor};
    ConvertSourceRect(levelSource, locked.pBits, static_cast<std::uint32_t>(locked.Pitch), layout, 0, 0,
                      RECT{from.left, from.top, from.left + width, from.top + height});
    texture->UnlockRect(level);
  }
  return 0;
}

}  // namespace

int TransferPixelsToEntry(GraphTextureEntry& entry, const ColorFormat* layout, const EntryOverlap& o,
                          const TransferSource& s) {
  D_IDirect3DTexture9* target = entry.memoryTwin != nullptr ? entry.memoryTwin : entry.texture;
  const int levels = static_cast<int>(target->GetLevelCount());
  const bool buildLevels = levels > 1 && !CarriesLevels(s, levels);
  // Only the texels written are locked, so that only they go to the device
  // (a glyph is a few hundred texels of a texture of a quarter million);
  // levels built from this one need all of it.
  const RECT written{o.piece.left, o.piece.top, o.piece.right + (o.extraColumn ? 1 : 0),
                     o.piece.bottom + (o.extraRow ? 1 : 0)};
  D_D3DLOCKED_RECT locked{};
  if (target->LockRect(0, &locked, buildLevels ? nullptr : &written, 0) != 0)
    return LogWrite("テクスチャのロックに失敗しました\n"), -1;
  const auto pitch = static_cast<std::uint32_t>(locked.Pitch);
  ConvertFirstLevel(s, o, layout, locked.pBits, pitch, buildLevels ? written.left : 0, buildLevels ? written.top : 0);
  int result =
      buildLevels ? BuildLevels(target, layout, locked.pBits, pitch, entry.textureWidth, entry.textureHeight) : 0;
  target->UnlockRect(0);
  if (result == 0 && levels > 1 && !buildLevels) result = CopyCarriedLevels(target, layout, o, s);
  if (entry.memoryTwin != nullptr) Device()->UpdateTexture(entry.memoryTwin, entry.texture);
  return result;
}
