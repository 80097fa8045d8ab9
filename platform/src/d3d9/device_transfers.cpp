// Clears and copies between surfaces and textures.
#include <algorithm>
#include <array>
#include <cstring>

#include "d3d9/d3d9_controls.h"
#include "d3d9/device.h"
#include "d3d9/gl_state_names.h"
#include "d3d9/lock_rect_check.h"
#include "d3d9/texture.h"
#include "d3d9/volume_texture.h"

namespace wqplat {
namespace {

// Compares only the width and height; the format and pool are checked separately by each caller.
bool SameSize(const Surface& a, const Surface& b) { return a.width() == b.width() && a.height() == b.height(); }

// Rectangles are half-open, so ones that only share an edge do not overlap: {0,0,4,4} and
// {4,0,8,4} fail on b.left 4 < a.right 4.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Only sets the value that later glClear calls write, converted from ARGB to GL's red, green,
// blue, alpha order; it clears nothing itself.
void ClearColor(D_D3DCOLOR color) {
  float rgba[4];
  ArgbToFloats(color, rgba);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Copies whole rows of the memory image (block rows for DXT) from one
// surface to another of the same format.
void CopyMemoryRect(Surface& source, const RECT& from, Surface& dest, POINT to) {
  const PixelFormat& format = source.format();
  // DXT memory is laid out in 4x4 pixel blocks, so rows and offsets below count block rows and
  // block columns, and `format.bytes` is the size of one block.
  int block = format.kind == FormatKind::kBlock ? 4 : 1;
  // Partial block rows are rounded up: a source from top 0 to bottom 6 with DXT copies (6 + 3) / 4
  // = 2 block rows.
  int rows = (from.bottom - from.top + block - 1) / block;
  std::size_t bytes = static_cast<std::size_t>(RowBytes(format, from.right - from.left));
  for (int row = 0; row < rows; ++row) {
    // The divisions by `block` truncate, so block formats need block-aligned positions;
    // UpdateSurface checks that before calling.
    std::memcpy(
        dest.memory() + static_cast<std::ptrdiff_t>(to.y / block + row) * dest.pitch() + (to.x / block) * format.bytes,
        source.memory() + static_cast<std::ptrdiff_t>(from.top / block + row) * source.pitch() +
            (from.left / block) * format.bytes,
        bytes);
  }
  // The written area is recorded in pixels, not blocks, covering the copied width and height at
  // the destination point.
  dest.MarkMemoryWritten(RECT{to.x, to.y, to.x + (from.right - from.left), to.y + (from.bottom - from.top)});
}

// Writes `block` into every block of the memory image that `area` covers,
// then hands the blocks to the GL side.
void FillBlocks(Surface& surface, const RECT& area, const std::array<std::uint8_t, 8>& block) {
  // Every block the area touches is filled whole: for area {2,5,9,8} this is block row 1 ((8 + 3)
  // / 4 = 2 is the end) and block columns 0 to 2.
  for (LONG row = area.top / 4; row < (area.bottom + 3) / 4; ++row) {
    std::uint8_t* line = surface.memory() + static_cast<std::ptrdiff_t>(row) * surface.pitch();
    for (LONG column = area.left / 4; column < (area.right + 3) / 4; ++column) {
      // Block offsets within a row use the block's own size, 8 bytes, rather than the format's.
      std::memcpy(line + column * static_cast<LONG>(block.size()), block.data(), block.size());
    }
  }
  surface.MarkMemoryWritten(area);
  // The blocks were written only into memory, so they are sent to GL at once after being marked.
  surface.UploadIfStale();
}

}  // namespace

HRESULT Device::Clear(DWORD count, const D_D3DRECT* rects, DWORD flags, D_D3DCOLOR color, float z, DWORD /*stencil*/) {
  bool depth = (flags & D_D3DCLEAR_ZBUFFER) != 0;
  // Stencil clears are refused, as is a depth clear on a device without a depth-stencil surface.
  if (D3d9CallFails("Clear") || (flags & D_D3DCLEAR_STENCIL) || (depth && !depth_stencil_)) {
    return D_D3DERR_INVALIDCALL;
  }
  // As in Direct3D: rectangles without a count clear nothing, a count
  // without rectangles clears the whole viewport.
  if (count == 0 && rects) return D_D3D_OK;
  UseGl();
  // Pending memory writes reach GL before the clear, so a partial clear cannot later be
  // overwritten by an older memory image.
  render_target_->UploadIfStale();
  BindTarget();
  GLbitfield mask = 0;
  if (flags & D_D3DCLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    // glClear obeys the colour and depth masks, so both are opened through the cache, which also
    // keeps the cache's record right.
    gl_state_.ColorMask(0xF);
    ClearColor(color);
    // The GL copy now holds newer pixels than the memory image, so a later read back fetches them.
    render_target_->MarkGpuNewer();
  }
  if (depth) {
    mask |= GL_DEPTH_BUFFER_BIT;
    gl_state_.DepthMask(true);
    // Depth values outside the range are held at its ends: z 1.5 clears to 1.0.
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    depth_stencil_->MarkGpuNewer();
  }
  if (!rects) {
    ApplyScissor(nullptr);
    glClear(mask);
    return D_D3D_OK;
  }
  // Each rectangle gets its own scissor and glClear; D3DRECT's x1, y1, x2, y2 become left, top,
  // right, bottom.
  for (DWORD i = 0; i < count; ++i) {
    RECT area{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
    ApplyScissor(&area);
    glClear(mask);
  }
  return D_D3D_OK;
}

HRESULT Device::StretchRect(D_IDirect3DSurface9* source, const RECT* source_rect, D_IDirect3DSurface9* dest,
                            const RECT* dest_rect, D_D3DTEXTUREFILTERTYPE filter) {
  // A null cast result, for a surface of another implementation or a null pointer, makes the call
  // fail below.
  auto* from = dynamic_cast<Surface*>(source);
  auto* to = dynamic_cast<Surface*>(dest);
  RECT from_rect{};
  RECT to_rect{};
  // A YUV source is converted to RGB on its way to the GL side, so the copy
  // below converts it; the blit's filter then scales the RGB pixels.
  bool from_yuv = from && from->format().kind == FormatKind::kYuv;
  // Both surfaces must be default-pool, unlocked, with rectangles inside them; the source colour
  // or YUV, the destination colour; and on one surface the two rectangles must not overlap.
  if (D3d9CallFails("StretchRect") || !from || !to || from->desc().Pool != D_D3DPOOL_DEFAULT ||
      to->desc().Pool != D_D3DPOOL_DEFAULT || (from->format().kind != FormatKind::kColor && !from_yuv) ||
      to->format().kind != FormatKind::kColor || !ResolveRect(*from, source_rect, &from_rect) ||
      !ResolveRect(*to, dest_rect, &to_rect) || (from == to && Overlap(from_rect, to_rect)) || from->locked() ||
      to->locked()) {
    return D_D3DERR_INVALIDCALL;
  }
  // Direct3D copies into render targets and render-target textures; into a
  // plain offscreen surface only from another RGB one, without stretching.
  bool to_target = (to->desc().Usage & D_D3DUSAGE_RENDERTARGET) != 0;
  // A plain offscreen source is neither a texture level nor a render target.
  bool from_plain = !from->is_texture_level() && !(from->desc().Usage & D_D3DUSAGE_RENDERTARGET);
  bool same_size = from_rect.right - from_rect.left == to_rect.right - to_rect.left &&
                   from_rect.bottom - from_rect.top == to_rect.bottom - to_rect.top;
  // Without a render-target destination, only same-size copies from a plain RGB surface into a
  // non-texture surface pass: plain 64x64 into plain 32x32 is refused.
  if (!to_target && (from_yuv || to->is_texture_level() || !from_plain || !same_size)) {
    return D_D3DERR_INVALIDCALL;
  }
  UseGl();
  // Both are uploaded: the blit may cover only part of the destination, whose memory writes must
  // not be lost.
  from->UploadIfStale();
  to->UploadIfStale();
  gl_state_.Enable(GL_SCISSOR_TEST, false);  // blits obey the scissor
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->framebuffer());
  // Both framebuffer bindings changed behind the device, so its record of the bound framebuffer is
  // reset.
  bound_framebuffer_ = 0;
  // Any filter from linear up, anisotropic included, blits with linear filtering; point and none
  // use nearest.
  glBlitFramebuffer(from_rect.left, from_rect.top, from_rect.right, from_rect.bottom, to_rect.left, to_rect.top,
                    to_rect.right, to_rect.bottom, GL_COLOR_BUFFER_BIT,
                    filter >= D_D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  if (!from->format().has_alpha && to->format().has_alpha) {
    // The copy carried the source's stored alpha, which means nothing there:
    // the copied pixels are opaque.
    gl_state_.Enable(GL_SCISSOR_TEST, true);
    // The scissor limits the alpha fix to the copied rectangle; scissor and mask are left set for
    // later calls to replace.
    gl_state_.Scissor(to_rect.left, to_rect.top, to_rect.right - to_rect.left, to_rect.bottom - to_rect.top);
    // Bit 3 is alpha, so only the alpha channel is written, to 1.0 by the clear colour below.
    gl_state_.ColorMask(0x8);
    ClearColor(0xFF000000u);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  to->MarkGpuNewer();
  return D_D3D_OK;
}

HRESULT Device::GetRenderTargetData(D_IDirect3DSurface9* render_target, D_IDirect3DSurface9* dest) {
  auto* from = dynamic_cast<Surface*>(render_target);
  auto* to = dynamic_cast<Surface*>(dest);
  // Copies from a GPU surface to a memory-only one of the same size; formats are compared by
  // descriptor identity, and only colour formats pass.
  if (D3d9CallFails("GetRenderTargetData") || !from || !to || !from->on_gpu() || to->on_gpu() ||
      !SameSize(*from, *to) || &from->format() != &to->format() || from->format().kind != FormatKind::kColor ||
      to->locked()) {
    return D_D3DERR_INVALIDCALL;
  }
  // Brings the GL contents into the source's memory image first, since the copy reads memory only.
  from->ReadBackIfStale();
  CopyMemoryRect(*from, RECT{0, 0, from->width(), from->height()}, *to, POINT{0, 0});
  return D_D3D_OK;
}

// The opposite direction to GetRenderTargetData: from a memory-only surface into a GPU one of the
// same format.
HRESULT Device::UpdateSurface(D_IDirect3DSurface9* source, const RECT* source_rect, D_IDirect3DSurface9* dest,
                              const POINT* dest_point) {
  auto* from = dynamic_cast<Surface*>(source);
  auto* to = dynamic_cast<Surface*>(dest);
  RECT area{};
  if (D3d9CallFails("UpdateSurface") || !from || !to || from->on_gpu() || !to->on_gpu() ||
      &from->format() != &to->format() || !ResolveRect(*from, source_rect, &area)) {
    return D_D3DERR_INVALIDCALL;
  }
  POINT at = dest_point ? *dest_point : POINT{0, 0};
  // The destination rectangle keeps the source's size: source {4,4,12,8} to point {16,0} gives
  // {16,0,24,4}.
  RECT target{at.x, at.y, at.x + (area.right - area.left), at.y + (area.bottom - area.top)};
  RECT inside{};
  int block = from->format().kind == FormatKind::kBlock ? 4 : 1;
  // The target must lie inside the destination, and for DXT the source corner and the point must
  // be multiples of 4: OR-ing them keeps any low bits, so point x 6 fails.
  if (!ResolveRect(*to, &target, &inside) || ((area.left | area.top | at.x | at.y) % block) != 0) {
    return D_D3DERR_INVALIDCALL;
  }
  // Read back first so that the parts of the destination outside the copied area keep their GL
  // contents in memory.
  to->ReadBackIfStale();
  CopyMemoryRect(*from, area, *to, at);
  return D_D3D_OK;
}

HRESULT Device::UpdateTexture(D_IDirect3DBaseTexture9* source, D_IDirect3DBaseTexture9* dest) {
  if (D3d9CallFails("UpdateTexture") || !source || !dest) return D_D3DERR_INVALIDCALL;
  auto* source_volume = dynamic_cast<VolumeTexture*>(source);
  auto* dest_volume = dynamic_cast<VolumeTexture*>(dest);
  if (source_volume || dest_volume) {
    // A volume texture pairs only with another; one volume and one plain texture fail.
    return source_volume && dest_volume && dest_volume->CopyFrom(*source_volume) ? D_D3D_OK : D_D3DERR_INVALIDCALL;
  }
  auto* from = dynamic_cast<Texture*>(source);
  auto* to = dynamic_cast<Texture*>(dest);
  // The source must have no GL texture and the destination one, in the same format, with the
  // source having at least as many levels.
  if (!from || !to || from->gl_texture() || !to->gl_texture() || &from->format() != &to->format() ||
      from->GetLevelCount() < to->GetLevelCount()) {
    return D_D3DERR_INVALIDCALL;
  }
  // Every size is checked before anything is copied, so a mismatch leaves all levels untouched.
  for (DWORD level = 0; level < to->GetLevelCount(); ++level) {
    if (!SameSize(from->level(level), to->level(level))) return D_D3DERR_INVALIDCALL;
  }
  // As Direct3D does, only what was written into the source since its last
  // update is copied.
  for (DWORD level = 0; level < to->GetLevelCount(); ++level) {
    // TakeWritten hands back the written area, which is then copied to the same position in the
    // destination; an empty area skips the level.
    RECT written = from->level(level).TakeWritten();
    if (!RectIsEmpty(written))
      CopyMemoryRect(from->level(level), written, to->level(level), POINT{written.left, written.top});
  }
  return D_D3D_OK;
}

HRESULT Device::ColorFill(D_IDirect3DSurface9* surface, const RECT* rect, D_D3DCOLOR color) {
  auto* target = dynamic_cast<Surface*>(surface);
  RECT area{};
  // Direct3D fills default-pool surfaces: render targets, plain offscreen
  // surfaces and the levels of render-target textures; DXT1 ones in whole
  // blocks, as they lock.
  bool dxt1 = target && target->format().format == D_D3DFMT_DXT1;
  // Texture levels pass only with render-target usage; DXT1 is the one non-colour format allowed,
  // and the area must resolve as a lock rectangle would.
  if (D3d9CallFails("ColorFill") || !target || target->desc().Pool != D_D3DPOOL_DEFAULT ||
      (target->is_texture_level() && !(target->desc().Usage & D_D3DUSAGE_RENDERTARGET)) ||
      (target->format().kind != FormatKind::kColor && !dxt1) || !ResolveLockRect(*target, rect, &area) ||
      target->locked()) {
    return D_D3DERR_INVALIDCALL;
  }
  UseGl();
  if (dxt1) {
    // DXT1 cannot be cleared through a framebuffer, so the area is filled in memory with one solid
    // block.
    FillBlocks(*target, area, SolidDxt1Block(color));
    return D_D3D_OK;
  }
  // Uploaded first so memory writes outside the filled area are not lost once the GL copy is
  // marked newer.
  target->UploadIfStale();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer());
  bound_framebuffer_ = 0;
  gl_state_.Enable(GL_SCISSOR_TEST, true);
  gl_state_.Scissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
  gl_state_.ColorMask(0xF);
  ClearColor(color);
  glClear(GL_COLOR_BUFFER_BIT);
  target->MarkGpuNewer();
  return D_D3D_OK;
}

}  // namespace wqplat
