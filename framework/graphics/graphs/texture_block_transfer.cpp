// Compressed blocks into one texture entry of the same compression, copied
// as they stand, level by level for as many levels as both the image and
// the texture have.
#include <algorithm>
#include <cstring>

#include "core/base/log_file.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_transfer.h"
#include "image/base_image.h"
#include "image/dxt_decode.h"

namespace {

constexpr int kBlock = 4;

int RoundUpToBlock(int value) { return (value + kBlock - 1) / kBlock * kBlock; }

// The blocks of `from` (in the image's level) into `to` (in the texture's
// level): whole blocks, the far edges rounded out to the block grid and
// clipped to both levels. False when the level holds no whole block of the
// copy, so that no further level does either.
bool CopyLevelBlocks(D_IDirect3DTexture9* texture, DWORD level, const BaseImage& image, const RECT& from,
                     const RECT& to) {
  const BaseImageLevel source = GetBaseImageLevel(&image, static_cast<int>(level));
  D_D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(level, &desc);
  if ((from.left | from.top | to.left | to.top) % kBlock != 0) return false;
  const int width =
      std::min({RoundUpToBlock(from.right) - from.left, RoundUpToBlock(source.width) - from.left,
                RoundUpToBlock(to.right) - to.left, RoundUpToBlock(static_cast<int>(desc.Width)) - to.left});
  const int height =
      std::min({RoundUpToBlock(from.bottom) - from.top, RoundUpToBlock(source.height) - from.top,
                RoundUpToBlock(to.bottom) - to.top, RoundUpToBlock(static_cast<int>(desc.Height)) - to.top});
  if (width < 1 || height < 1) return false;
  // The lock stops at the level's own edge where a block reaches past it.
  const RECT locked{to.left, to.top, std::min<int>(to.left + width, static_cast<int>(desc.Width)),
                    std::min<int>(to.top + height, static_cast<int>(desc.Height))};
  D_D3DLOCKED_RECT bits{};
  if (texture->LockRect(level, &bits, &locked, 0) != 0) return false;
  const int blockBytes = DxtBlockBytes(image.format.compressedKind);
  const std::size_t rowBytes = static_cast<std::size_t>(width / kBlock) * blockBytes;
  for (int row = 0; row < height / kBlock; ++row)
    std::memcpy(static_cast<std::uint8_t*>(bits.pBits) + static_cast<std::ptrdiff_t>(row) * bits.Pitch,
                source.pixels + static_cast<std::size_t>(from.top / kBlock + row) * source.pitch +
                    static_cast<std::size_t>(from.left / kBlock) * blockBytes,
                rowBytes);
  texture->UnlockRect(level);
  return true;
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
    // Level 0 must take the blocks; a lower level only where the copy still
    // falls on the block grid there.
    if (level == 0) return LogWrite("テクスチャのロックに失敗しました\n"), -1;
    break;
  }
  if (entry.memoryTwin != nullptr) Device()->UpdateTexture(entry.memoryTwin, entry.texture);
  return 0;
}
