// Image rectangles into drawable graphs, whose textures are render targets
// the CPU cannot lock: the rectangle is converted into a system-memory
// surface and copied from there into each piece's surface.
#include "core/base/log_file.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_transfer.h"

namespace {

// The overlap (and its repeated edge column and row) from the surface, whose
// (0, 0) is the copy's first pixel, into the piece's surface.
HRESULT CopyIntoPiece(D_IDirect3DSurface9* surface, const RECT& source, const GraphTextureEntry& entry,
                      const EntryOverlap& o) {
  D_IDirect3DDevice9* device = Device();
  const RECT from{o.image.left - source.left, o.image.top - source.top, o.image.right - source.left,
                  o.image.bottom - source.top};
  const POINT at{o.piece.left, o.piece.top};
  HRESULT result = device->UpdateSurface(surface, &from, entry.surface, &at);
  if (result == 0 && o.extraColumn) {
    const RECT column{from.right - 1, from.top, from.right, from.bottom};
    const POINT right{o.piece.right, o.piece.top};
    result = device->UpdateSurface(surface, &column, entry.surface, &right);
  }
  if (result == 0 && o.extraRow) {
    const RECT row{from.left, from.bottom - 1, from.right, from.bottom};
    const POINT below{o.piece.left, o.piece.bottom};
    result = device->UpdateSurface(surface, &row, entry.surface, &below);
  }
  if (result == 0 && o.extraColumn && o.extraRow) {
    const RECT corner{from.right - 1, from.bottom - 1, from.right, from.bottom};
    const POINT beyond{o.piece.right, o.piece.bottom};
    result = device->UpdateSurface(surface, &corner, entry.surface, &beyond);
  }
  return result;
}

}  // namespace

int TransferToDrawable(GraphImageInfo& info, D_D3DFORMAT format, const ColorFormat* layout, const RECT& source,
                       int imageX, int imageY, const TransferSource& from) {
  const UINT width = static_cast<UINT>(source.right - source.left);
  const UINT height = static_cast<UINT>(source.bottom - source.top);
  D_IDirect3DSurface9* surface = nullptr;
  D_D3DLOCKED_RECT locked{};
  if (Device()->CreateOffscreenPlainSurface(width, height, format, D_D3DPOOL_SYSTEMMEM, &surface, nullptr) != 0 ||
      surface->LockRect(&locked, nullptr, D_D3DLOCK_DISCARD) != 0) {
    ReleaseObject(&surface);
    return LogWrite("画像転送用のシステムメモリテクスチャの作成に失敗しました\n"), -1;
  }
  ConvertSourceRect(from, locked.pBits, static_cast<std::uint32_t>(locked.Pitch), layout, 0, 0, source);
  surface->UnlockRect();
  int result = 0;
  EntryOverlap overlap{};
  for (int i = 0; i < info.entryCount && result == 0; ++i) {
    if (OverlapEntry(info.entries[i], source, imageX, imageY, &overlap) &&
        CopyIntoPiece(surface, source, info.entries[i], overlap) != 0) {
      LogWrite("描画可能テクスチャへの画像の転送に失敗しました\n");
      result = -1;
    }
  }
  surface->Release();
  return result;
}
