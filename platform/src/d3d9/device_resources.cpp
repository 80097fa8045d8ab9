// Creating resources and choosing the surfaces the device draws into.
#include <algorithm>

#include "d3d9/adapter.h"
#include "d3d9/d3d9_controls.h"
#include "d3d9/device.h"
#include "d3d9/device_buffer.h"
#include "d3d9/gl_texture.h"
#include "d3d9/stored_object.h"
#include "d3d9/texture.h"
#include "d3d9/volume_texture.h"
#include "kernel32/allocation_guard.h"

namespace wqplat {
namespace {

// Textures may be at most 2048 on a side; target and offscreen surfaces are checked against twice
// this, 4096.
constexpr int kMaxTextureSide = 2048;

// Pools that get a GL texture in NewSurface; any other pool gets none.
bool IsGpuPool(D_D3DPOOL pool) { return pool == D_D3DPOOL_DEFAULT || pool == D_D3DPOOL_MANAGED; }

// Relies on the pool enum's order, with SCRATCH the last accepted value, so any larger value is
// refused.
bool ValidPool(D_D3DPOOL pool) { return pool <= D_D3DPOOL_SCRATCH; }

// YUV surfaces live in video memory only, as display hardware keeps them,
// and in whole chroma blocks: pairs of pixels, and for YV12 pairs of rows.
bool YuvSurfaceShapeUsable(const PixelFormat& format, UINT width, UINT height, D_D3DPOOL pool) {
  // Formats other than YUV are not limited by shape or pool.
  if (format.kind != FormatKind::kYuv) return true;
  // For example, a 640x479 YV12 surface fails on its odd height, a 639-wide surface fails for any
  // YUV format, and a YUV surface in any pool but DEFAULT fails.
  return pool == D_D3DPOOL_DEFAULT && width % 2 == 0 && (format.format != D_D3DFMT_YV12 || height % 2 == 0);
}

// Hands what make makes to the caller, or reports why there is none: no GL
// object (a null object) or no memory for the object's records.
template <class Interface, class Make>
HRESULT Deliver(Make&& make, Interface** out) {
  return OrWhenOutOfMemory(E_OUTOFMEMORY, [&] {
    *out = make();
    // A null from make, such as NewSurface's result when the GL texture cannot be made, is
    // reported as out of video memory. *out is left null, matching the reset each caller does
    // first.
    return *out ? D_D3D_OK : D_D3DERR_OUTOFVIDEOMEMORY;
  });
}

}  // namespace

Surface* Device::NewSurface(int width, int height, const PixelFormat& format, DWORD usage, D_D3DPOOL pool,
                            DeviceChildCount::Ownership ownership) {
  GlImage image;
  if (IsGpuPool(pool)) {
    // Only the DEFAULT and MANAGED pools get a GL texture, with one level, and the device's GL
    // context is made current first so the texture is created in it. Memory pools keep an empty
    // GlImage. A failed texture gives null here, which Deliver reports as
    // D_D3DERR_OUTOFVIDEOMEMORY.
    gl_->MakeCurrent();
    image.texture = CreateGlTexture(format, width, height, 1);
    if (!image.texture) return nullptr;
  }
  // Fields in D3DSURFACE_DESC order: format, type, usage, pool, no multisampling with quality 0,
  // then width and height.
  D_D3DSURFACE_DESC desc{format.format,
                         D_D3DRTYPE_SURFACE,
                         usage,
                         pool,
                         D_D3DMULTISAMPLE_NONE,
                         0,
                         static_cast<UINT>(width),
                         static_cast<UINT>(height)};
  try {
    return new Surface(this, ownership, nullptr, gl_, desc, format, image);
  } catch (...) {
    // The surface owns the texture only once it stands.
    if (image.texture) glDeleteTextures(1, &image.texture);
    // The failure is rethrown after the texture is freed, so the caller still sees it and no GL
    // texture is left behind.
    throw;
  }
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D_D3DFORMAT format, D_D3DPOOL pool,
                              D_IDirect3DTexture9** texture, HANDLE* /*shared*/) {
  // Clearing the output first means every failure below leaves the caller's pointer null.
  if (!texture) return D_D3DERR_INVALIDCALL;
  *texture = nullptr;
  const PixelFormat* found = FindPixelFormat(format);
  bool render_target = (usage & D_D3DUSAGE_RENDERTARGET) != 0;
  // For example, a 4096x16 texture fails because 4096 > 2048, and a render-target texture outside
  // the DEFAULT pool fails.
  if (D3d9CallFails("CreateTexture") || !found || width == 0 || height == 0 || width > kMaxTextureSide ||
      height > kMaxTextureSide || !ValidPool(pool) || !AdapterSupportsFormat(usage, D_D3DRTYPE_TEXTURE, format) ||
      (render_target && pool != D_D3DPOOL_DEFAULT)) {
    return D_D3DERR_INVALIDCALL;
  }
  return Deliver(
      [&] {
        // The level count is worked out from the requested levels and the larger of the two sides.
        return Texture::Create(this, gl_, static_cast<int>(width), static_cast<int>(height),
                               MipLevelCount(levels, std::max(width, height)), usage, *found, pool);
      },
      texture);
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D_D3DFORMAT format,
                                    D_D3DPOOL pool, D_IDirect3DVolumeTexture9** texture, HANDLE* /*shared*/) {
  if (!texture) return D_D3DERR_INVALIDCALL;
  *texture = nullptr;
  const PixelFormat* found = FindPixelFormat(format);
  // Volume sides are bounded by the adapter's MaxVolumeExtent, not kMaxTextureSide; any one side
  // over it fails the call.
  if (D3d9CallFails("CreateVolumeTexture") || !found || width == 0 || height == 0 || depth == 0 ||
      std::max({width, height, depth}) > AdapterCaps().MaxVolumeExtent || !ValidPool(pool) ||
      !AdapterSupportsFormat(usage, D_D3DRTYPE_VOLUMETEXTURE, format)) {
    return D_D3DERR_INVALIDCALL;
  }
  return Deliver(
      [&] {
        return new VolumeTexture(this, static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth),
                                 MipLevelCount(levels, std::max({width, height, depth})), usage, *found, pool);
      },
      texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D_D3DPOOL pool,
                                   D_IDirect3DVertexBuffer9** buffer, HANDLE* /*shared*/) {
  if (!buffer) return D_D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // Only the length and the pool are checked; usage and fvf are stored in the buffer's desc as
  // given.
  if (D3d9CallFails("CreateVertexBuffer") || length == 0 || !ValidPool(pool)) {
    return D_D3DERR_INVALIDCALL;
  }
  return Deliver(
      [&] {
        return new VertexBuffer(this, {D_D3DFMT_VERTEXDATA, D_D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf});
      },
      buffer);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D_D3DFORMAT format, D_D3DPOOL pool,
                                  D_IDirect3DIndexBuffer9** buffer, HANDLE* /*shared*/) {
  if (!buffer) return D_D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // Indices must be 16-bit or 32-bit.
  if (D3d9CallFails("CreateIndexBuffer") || length == 0 || !ValidPool(pool) ||
      (format != D_D3DFMT_INDEX16 && format != D_D3DFMT_INDEX32)) {
    return D_D3DERR_INVALIDCALL;
  }
  return Deliver([&] { return new IndexBuffer(this, {format, D_D3DRTYPE_INDEXBUFFER, usage, pool, length}); }, buffer);
}

// Shared by CreateRenderTarget and CreateDepthStencilSurface. The call name is passed to
// D3d9CallFails, and such surfaces always go in the DEFAULT pool with multisampling refused.
HRESULT Device::CreateTargetSurface(const char* call, UINT width, UINT height, D_D3DFORMAT format,
                                    D_D3DMULTISAMPLE_TYPE multisample, DWORD usage, D_IDirect3DSurface9** surface) {
  if (!surface) return D_D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (D3d9CallFails(call) || width == 0 || height == 0 || width > kMaxTextureSide * 2 || height > kMaxTextureSide * 2 ||
      multisample != D_D3DMULTISAMPLE_NONE || !AdapterSupportsFormat(usage, D_D3DRTYPE_SURFACE, format)) {
    return D_D3DERR_INVALIDCALL;
  }
  return Deliver(
      [&] {
        // The usage, RENDERTARGET or DEPTHSTENCIL, goes into the surface desc; SetRenderTarget
        // later checks for RENDERTARGET there.
        return NewSurface(static_cast<int>(width), static_cast<int>(height), *FindPixelFormat(format), usage,
                          D_D3DPOOL_DEFAULT);
      },
      surface);
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D_D3DFORMAT format, D_D3DMULTISAMPLE_TYPE multisample,
                                   DWORD /*quality*/, BOOL lockable, D_IDirect3DSurface9** surface,
                                   HANDLE* /*shared*/) {
  HRESULT result =
      CreateTargetSurface("CreateRenderTarget", width, height, format, multisample, D_D3DUSAGE_RENDERTARGET, surface);
  // A surface created as not lockable refuses later locks. The cast relies on NewSurface having
  // made the object.
  if (result == D_D3D_OK && !lockable) static_cast<Surface*>(*surface)->RefuseLocks();
  return result;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D_D3DFORMAT format,
                                          D_D3DMULTISAMPLE_TYPE multisample, DWORD /*quality*/, BOOL /*discard*/,
                                          D_IDirect3DSurface9** surface, HANDLE* /*shared*/) {
  // The discard flag and the quality level are ignored.
  return CreateTargetSurface("CreateDepthStencilSurface", width, height, format, multisample, D_D3DUSAGE_DEPTHSTENCIL,
                             surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D_D3DFORMAT format, D_D3DPOOL pool,
                                            D_IDirect3DSurface9** surface, HANDLE* /*shared*/) {
  if (!surface) return D_D3DERR_INVALIDCALL;
  *surface = nullptr;
  const PixelFormat* found = FindPixelFormat(format);
  // Scratch surfaces are memory only, so no RGB format the device keeps is
  // beyond them.
  bool format_usable =
      pool == D_D3DPOOL_SCRATCH ? !D3d9FormatRefused(format) : AdapterSupportsFormat(0, D_D3DRTYPE_SURFACE, format);
  // Plain surfaces may not use depth formats or the MANAGED pool. YUV formats must also pass the
  // shape and pool test above.
  if (D3d9CallFails("CreateOffscreenPlainSurface") || !found || found->kind == FormatKind::kDepth || width == 0 ||
      height == 0 || width > kMaxTextureSide * 2 || height > kMaxTextureSide * 2 || !ValidPool(pool) ||
      pool == D_D3DPOOL_MANAGED || !format_usable || !YuvSurfaceShapeUsable(*found, width, height, pool)) {
    return D_D3DERR_INVALIDCALL;
  }
  return Deliver([&] { return NewSurface(static_cast<int>(width), static_cast<int>(height), *found, 0, pool); },
                 surface);
}

HRESULT Device::SetRenderTarget(DWORD index, D_IDirect3DSurface9* surface) {
  auto* target = dynamic_cast<Surface*>(surface);
  // Only target 0 is kept. The surface must be this library's Surface created with RENDERTARGET
  // usage, so a null surface is refused.
  if (index != 0 || !target || !(target->desc().Usage & D_D3DUSAGE_RENDERTARGET) || D3d9CallFails("SetRenderTarget")) {
    return D_D3DERR_INVALIDCALL;
  }
  Rebind(render_target_, target);
  // A new target resets the viewport to cover it, as in Direct3D.
  state_.viewport = {0, 0, static_cast<DWORD>(target->width()), static_cast<DWORD>(target->height()), 0.0f, 1.0f};
  // The scissor rectangle is reset to the whole new target as well.
  state_.scissor = {0, 0, target->width(), target->height()};
  // Reset to 0 whenever the render target or the depth surface changes.
  bound_framebuffer_ = 0;
  return D_D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, D_IDirect3DSurface9** surface) {
  if (index != 0 || !surface) return D_D3DERR_INVALIDCALL;
  // The caller gets its own reference and must release it.
  render_target_->AddRef();
  *surface = render_target_;
  return D_D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(D_IDirect3DSurface9* surface) {
  auto* depth = dynamic_cast<Surface*>(surface);
  // A null surface unbinds depth; a non-null one must be a Surface with a depth format.
  if (surface && (!depth || depth->format().kind != FormatKind::kDepth)) {
    return D_D3DERR_INVALIDCALL;
  }
  Rebind(depth_stencil_, depth);
  bound_framebuffer_ = 0;
  return D_D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(D_IDirect3DSurface9** surface) {
  if (!surface) return D_D3DERR_INVALIDCALL;
  *surface = depth_stencil_;
  // *surface is already null when no depth surface is bound, so the caller gets null along with
  // D_D3DERR_NOTFOUND.
  if (!depth_stencil_) return D_D3DERR_NOTFOUND;
  depth_stencil_->AddRef();
  return D_D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D_D3DVERTEXELEMENT9* elements,
                                        D_IDirect3DVertexDeclaration9** declaration) {
  if (!elements || !declaration) return D_D3DERR_INVALIDCALL;
  // The element array is read by DeclarationElements; its contents are not checked here.
  return Deliver([&] { return new VertexDeclaration(this, DeclarationElements(elements)); }, declaration);
}

HRESULT Device::CreateVertexShader(const DWORD* function, D_IDirect3DVertexShader9** shader) {
  if (!function || !shader) return D_D3DERR_INVALIDCALL;
  // The token stream is taken by ShaderTokens and is not checked here.
  return Deliver([&] { return new VertexShader(this, ShaderTokens(function)); }, shader);
}

HRESULT Device::CreatePixelShader(const DWORD* function, D_IDirect3DPixelShader9** shader) {
  if (!function || !shader) return D_D3DERR_INVALIDCALL;
  return Deliver([&] { return new PixelShader(this, ShaderTokens(function)); }, shader);
}

}  // namespace wqplat
