// Mip-mapped 2D textures: their levels, locks and uploads.
#include "d3d9/texture.h"

#include <algorithm>

#include "d3d9/gl_texture.h"

namespace wqplat {

// Counts the halvings of the largest side down to 1. For 256, the sizes 256 through 2 each add one
// to the starting 1, giving 9. A request of 0 takes all 9, a request of 12 is cut to 9, and a side
// of 1 or 0 gives a chain of 1.
int MipLevelCount(UINT requested, UINT largest_side) {
  UINT full = 1;
  for (UINT size = largest_side; size > 1; size >>= 1) ++full;
  return static_cast<int>(requested == 0 ? full : std::min(requested, full));
}

Texture* Texture::Create(D_IDirect3DDevice9* device, std::shared_ptr<const GlContextLink> gl, int width, int height,
                         int levels, DWORD usage, const PixelFormat& format, D_D3DPOOL pool) {
  // System-memory and scratch textures get no GL texture, so their levels carry texture 0 and live
  // in memory only.
  bool on_gpu = pool != D_D3DPOOL_SYSTEMMEM && pool != D_D3DPOOL_SCRATCH;
  // Made first, so that the GL texture and every level belong to it at
  // once and go with it when a later step fails or throws.
  HeldReference<Texture> texture(new Texture(device, gl, format));
  if (on_gpu) {
    gl->MakeCurrent();
    texture->gl_texture_ = CreateGlTexture(format, width, height, levels);
    if (!texture->gl_texture_) return nullptr;
  }
  const GLuint gl_texture = texture->gl_texture_;
  // Each level halves both sides and stops at 1: a 64 x 16 texture's level 5 is 2 x 1.
  for (int level = 0; level < levels; ++level) {
    D_D3DSURFACE_DESC desc{format.format,
                           D_D3DRTYPE_SURFACE,
                           usage,
                           pool,
                           D_D3DMULTISAMPLE_NONE,
                           0,
                           static_cast<UINT>(std::max(1, width >> level)),
                           static_cast<UINT>(std::max(1, height >> level))};
    // Each level is counted on the texture through the container argument and names the shared GL
    // texture at its own level, so it does not take ownership of that texture.
    texture->levels_.push_back(std::make_unique<Surface>(device, Ownership::kDevice, texture.get(), gl, desc, format,
                                                         GlImage{gl_texture, level}));
    // As in Direct3D, a render-target texture is never locked: it is read
    // through GetRenderTargetData and written through UpdateSurface.
    if (usage & D_D3DUSAGE_RENDERTARGET) texture->levels_.back()->RefuseLocks();
  }
  // The reference taken when the Texture was made passes to the caller.
  return texture.release();
}

Texture::Texture(D_IDirect3DDevice9* device, std::shared_ptr<const GlContextLink> gl, const PixelFormat& format)
    : DeviceResource(device, Ownership::kCaller), gl_(std::move(gl)), format_(format) {}

// Levels are destroyed before the GL texture they refer to is deleted. A system-memory texture has
// no GL texture to delete.
Texture::~Texture() {
  levels_.clear();
  if (!gl_texture_) return;
  gl_->MakeCurrent();
  glDeleteTextures(1, &gl_texture_);
}

HRESULT Texture::GetLevelDesc(UINT level, D_D3DSURFACE_DESC* desc) {
  if (level >= levels_.size()) return D_D3DERR_INVALIDCALL;
  return levels_[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, D_IDirect3DSurface9** surface) {
  // A reference is added for the caller, who must release it; the texture keeps its own unique_ptr
  // to the level.
  if (!surface || level >= levels_.size()) return D_D3DERR_INVALIDCALL;
  *surface = levels_[level].get();
  (*surface)->AddRef();
  return D_D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D_D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= levels_.size()) return D_D3DERR_INVALIDCALL;
  return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
  if (level >= levels_.size()) return D_D3DERR_INVALIDCALL;
  return levels_[level]->UnlockRect();
}

// Each level first uploads its pending memory writes and only then may let its memory image go, so
// written pixels reach the GL side before the memory is released.
void Texture::PrepareForSampling() {
  for (auto& level : levels_) {
    level->UploadIfStale();
    level->LetMemoryGoIfUnused();
  }
}

}  // namespace wqplat
