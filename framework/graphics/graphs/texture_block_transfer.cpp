// Compressed blocks into one texture entry of the same compression, level
// by level for as many levels as both the image and the texture have. A
// piece's offset in the image leaves the block grid at the levels where
// its texture is narrower (or shorter) than a block; those levels are made
// from the image's blocks that cover them (see image/dxt_block_copy.h).
#include <algorithm>

#include "core/base/log_file.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_transfer.h"
#include "image/base_image.h"
#include "image/dxt_block_copy.h"

namespace {

constexpr int kBlock = 4;

int RoundUpToBlock(int value) { return (value + kBlock - 1) / kBlock * kBlock; }

// The texels `from` (in the image's level) into `to` (in the texture's
// level). False when the level takes none of them.
bool CopyLevelBlocks(D_IDirect3DTexture9* texture, DWORD level, const BaseImage& image, const RECT& from,
                     const RECT& to) {
  const BaseImageLevel source = GetBaseImageLevel(&image, static_cast<int>(level));
  D_D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(level, &desc);
  const int width = static_cast<int>(desc.Width), height = static_cast<int>(desc.Height);
  // The lock stops at the level's own edge where a block reaches past it.
  const RECT locked{to.left, to.top, std::min(RoundUpToBlock(to.right), width),
                    std::min(RoundUpToBlock(to.bottom), height)};
  if ((to.left | to.top) % kBlock != 0 || locked.left >= locked.right || locked.top >= locked.bottom) return false;
  D_D3DLOCKED_RECT bits{};
  if (texture->LockRect(level, &bits, &locked, 0) != 0) return false;
  const bool copied =
      CopyDxtRect(image.format.compressedKind, {source.pixels, source.pitch, source.width, source.height},
                  {from.left, from.top, from.right, from.bottom}, static_cast<std::uint8_t*>(bits.pBits),
                  static_cast<std::uint32_t>(bits.Pitch), width, height, {to.left, to.top, to.right, to.bottom});
  texture->UnlockRect(level);
  return copied;
}

}  // namespace

int TransferBlocksToEntry(GraphTextureEntry& entry, const EntryOverlap& o, const BaseImage& image) {
  D_IDirect3DTexture9* target = entry.memoryTwin != nullptr ? entry.memoryTwin : entry.texture;
  const DWORD levels =
      std::min<DWORD>(target->GetLevelCount(), static_cast<DWORD>(std::max<std::uint32_t>(1, image.mipCount)));
  for (DWORD level = 0; level < levels; ++level) {
    const int shift = static_cast<int>(level), round = (1 << shift) - 1;
    const auto at = [&](const RECT& r) {
      return RECT{r.left >> shift, r.top >> shift, (r.right + round) >> shift, (r.bottom + round) >> shift};
    };
    if (CopyLevelBlocks(target, level, image, at(o.image), at(o.piece))) continue;
    // Level 0 must take the blocks; a lower level is left where the copy
    // starts inside one of its blocks (a part of a piece's texture), which
    // whole blocks cannot write alone.
    if (level == 0) return LogWrite("テクスチャのロックに失敗しました\n"), -1;
    break;
  }
  if (entry.memoryTwin != nullptr) Device()->UpdateTexture(entry.memoryTwin, entry.texture);
  return 0;
}
