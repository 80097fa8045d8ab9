// Volume textures and their levels, kept in memory.
#include "d3d9/volume_texture.h"

#include <algorithm>

namespace wqplat {

// Each side halves separately and stops at 1: an 8 x 4 x 2 volume's level 2 is 2 x 1 x 1. A
// level's memory is row_pitch x height x depth bytes, zero-filled by the vector.
VolumeTexture::VolumeTexture(D_IDirect3DDevice9* device, int width, int height, int depth, int levels, DWORD usage,
                             const PixelFormat& format, D_D3DPOOL pool)
    : DeviceResource(device, Ownership::kCaller), format_(format) {
  for (int level = 0; level < levels; ++level) {
    int w = std::max(1, width >> level);
    int h = std::max(1, height >> level);
    int d = std::max(1, depth >> level);
    int row_pitch = RowPitch(format, w);
    levels_.push_back(Level{{format.format, D_D3DRTYPE_VOLUME, usage, pool, static_cast<UINT>(w), static_cast<UINT>(h),
                             static_cast<UINT>(d)},
                            row_pitch,
                            row_pitch * h,
                            std::vector<std::uint8_t>(static_cast<std::size_t>(row_pitch) * h * d),
                            false});
  }
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D_D3DVOLUME_DESC* desc) {
  if (!desc || level >= levels_.size()) return D_D3DERR_INVALIDCALL;
  *desc = levels_[level].desc;
  return D_D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D_D3DLOCKED_BOX* locked, const D_D3DBOX* box, DWORD /*flags*/) {
  // A level that is already locked is refused, and the flags are not read.
  if (!locked || level >= levels_.size() || levels_[level].locked) return D_D3DERR_INVALIDCALL;
  Level& target = levels_[level];
  std::size_t offset = 0;
  if (box) {
    // The box must be non-empty on every axis and end inside the level. Because the fields are
    // unsigned, Left < Right <= Width also keeps Left inside.
    if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back ||
        box->Right > target.desc.Width || box->Bottom > target.desc.Height || box->Back > target.desc.Depth) {
      return D_D3DERR_INVALIDCALL;
    }
    // The offset skips slices, then rows, then texels. With Front 1, Top 2, Left 3, a 256-byte
    // slice, a 64-byte row and 4-byte texels, it is 256 + 128 + 12 = 396.
    offset = static_cast<std::size_t>(box->Front) * target.slice_pitch +
             static_cast<std::size_t>(box->Top) * target.row_pitch + box->Left * format_.bytes;
  }
  target.locked = true;
  // The level's full pitches are reported whether or not a box was given, so the caller steps
  // through the box within the level's layout.
  locked->RowPitch = target.row_pitch;
  locked->SlicePitch = target.slice_pitch;
  locked->pBits = target.memory.data() + offset;
  return D_D3D_OK;
}

HRESULT VolumeTexture::UnlockBox(UINT level) {
  // Unlocking a level that is not locked is refused.
  if (level >= levels_.size() || !levels_[level].locked) return D_D3DERR_INVALIDCALL;
  levels_[level].locked = false;
  return D_D3D_OK;
}

bool VolumeTexture::CopyFrom(const VolumeTexture& source) {
  // Formats are compared by object address. Every check runs before any byte is copied, so a
  // mismatch leaves this volume unchanged.
  if (source.levels_.size() != levels_.size() || &source.format_ != &format_) return false;
  for (std::size_t level = 0; level < levels_.size(); ++level) {
    if (source.levels_[level].memory.size() != levels_[level].memory.size()) return false;
  }
  for (std::size_t level = 0; level < levels_.size(); ++level) {
    // Only the bytes are copied; each level's description and lock state stay as they were.
    levels_[level].memory = source.levels_[level].memory;
  }
  return true;
}

}  // namespace wqplat
