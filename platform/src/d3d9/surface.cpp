// Surfaces: locking, copying and keeping their memory and GL sides in step.
#include "d3d9/surface.h"

#include <algorithm>

#include "d3d9/d3d9_controls.h"
#include "d3d9/gl_state_cache.h"
#include "d3d9/gl_texture.h"
#include "d3d9/lock_rect_check.h"
#include "d3d9/yuv_conversion.h"

namespace wqplat {

// written_ spans the whole surface only when the surface has no GL texture; a surface with a
// texture starts with nothing to upload. owns_texture_ is true only for a surface with no
// container, so only such a surface deletes the texture itself.
Surface::Surface(D_IDirect3DDevice9* device, Ownership ownership, DeviceChildCount* container,
                 std::shared_ptr<const GlContextLink> gl, const D_D3DSURFACE_DESC& desc, const PixelFormat& format,
                 GlImage image)
    : DeviceResource(device, ownership, container),
      gl_(std::move(gl)),
      desc_(desc),
      format_(format),
      image_(image),
      owns_texture_(container == nullptr),
      pitch_(RowPitch(format, static_cast<int>(desc.Width))),
      memory_(MemorySize()),
      // A new system-memory texture counts as written throughout, so that
      // its first UpdateTexture copies all of it.
      written_(image.texture == 0 ? RECT{0, 0, width(), height()} : RECT{}) {}

// Returns before making the context current when there is no framebuffer and no owned texture to
// delete, so surfaces that are levels of a container texture cost no context switch.
Surface::~Surface() {
  if (!framebuffer_ && !(owns_texture_ && image_.texture)) return;
  gl_->MakeCurrent();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (owns_texture_ && image_.texture) glDeleteTextures(1, &image_.texture);
}

HRESULT Surface::GetDesc(D_D3DSURFACE_DESC* desc) {
  if (!desc) return D_D3DERR_INVALIDCALL;
  *desc = desc_;
  return D_D3D_OK;
}

// A null rect means the whole surface. Otherwise the rect must lie inside the surface and be
// non-empty: on a 64 x 64 surface {0, 0, 64, 64} passes, while {10, 0, 10, 5} fails because left
// is not below right.
bool ResolveRect(const Surface& surface, const RECT* rect, RECT* resolved) {
  if (!rect) {
    *resolved = RECT{0, 0, surface.width(), surface.height()};
    return true;
  }
  if (rect->left < 0 || rect->top < 0 || rect->right > surface.width() || rect->bottom > surface.height() ||
      rect->left >= rect->right || rect->top >= rect->bottom) {
    return false;
  }
  *resolved = *rect;
  return true;
}

HRESULT Surface::LockRect(D_D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  RECT area{};
  if (!locked || locked_ || !ResolveLockRect(*this, rect, &area)) return D_D3DERR_INVALIDCALL;
  if (format_.kind == FormatKind::kDepth || !lockable_) return D_D3DERR_INVALIDCALL;
  // A discarding lock skips the read-back because the caller promises to overwrite. gpu_newer_ is
  // then cleared since memory becomes the copy that counts.
  if (!(flags & D_D3DLOCK_DISCARD)) ReadBackIfStale();
  gpu_newer_ = false;
  // An unaligned rectangle of a compressed surface points at the block holding its corner.
  int block = format_.kind == FormatKind::kBlock ? 4 : 1;
  locked->Pitch = pitch_;
  // Example: a DXT1 lock at left 6, top 9 (8 bytes per block) points at block row 2, block column
  // 1: memory + 2 * pitch + 8.
  locked->pBits =
      memory() + static_cast<std::ptrdiff_t>(area.top / block) * pitch_ + (area.left / block) * format_.bytes;
  locked_ = true;
  locked_read_only_ = (flags & D_D3DLOCK_READONLY) != 0;
  locked_rect_ = area;
  return D_D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked_) return D_D3DERR_INVALIDCALL;
  locked_ = false;
  // A read-only lock leaves written_ as it was, so it triggers no upload.
  if (locked_read_only_) return D_D3D_OK;
  MarkMemoryWritten(locked_rect_);
  if (!on_gpu()) return D_D3D_OK;
  gl_->MakeCurrent();
  UploadIfStale();
  return D_D3D_OK;
}

bool RectIsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

void Surface::MarkMemoryWritten(const RECT& area) {
  RECT grown = area;
  // Compressed data goes up in whole block rows: GL 3.3 cannot step over the
  // rest of a row of blocks.
  if (format_.kind == FormatKind::kBlock)
    grown = RECT{0, area.top & ~3, width(), std::min(height(), (area.bottom + 3) & ~3)};
  // YUV rows are converted whole, in the pairs that share YV12's chroma.
  if (format_.kind == FormatKind::kYuv)
    grown = RECT{0, area.top & ~1, width(), std::min(height(), (area.bottom + 1) & ~1)};
  if (RectIsEmpty(written_)) {
    written_ = grown;
    return;
  }
  // The bounding box of all writes since the last upload; it can cover rows that were never
  // written.
  written_ = RECT{std::min(written_.left, grown.left), std::min(written_.top, grown.top),
                  std::max(written_.right, grown.right), std::max(written_.bottom, grown.bottom)};
}

RECT Surface::TakeWritten() {
  RECT taken = written_;
  written_ = RECT{};
  return taken;
}

// TakeWritten empties written_, so the same area is not uploaded twice.
void Surface::UploadIfStale() {
  if (on_gpu() && !RectIsEmpty(written_)) Upload(TakeWritten());
}

void Surface::Upload(const RECT& area) {
  BindTextureOutsideDraws(image_.texture);
  const int columns = area.right - area.left, rows = area.bottom - area.top;
  CountUploadedTexels(static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows));
  if (format_.kind == FormatKind::kYuv) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(columns) * rows);
    // The YUV and block paths start at column 0 because MarkMemoryWritten widened their areas to
    // full rows.
    ConvertYuvRows(format_, memory_.data(), pitch_, width(), height(), area.top, rows, argb.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, image_.level, 0, area.top, columns, rows, kArgbFormat, kArgbType, argb.data());
    return;
  }
  if (format_.kind == FormatKind::kBlock) {
    // rows counts pixel rows; RowCount turns it into block rows for the byte size.
    glCompressedTexSubImage2D(GL_TEXTURE_2D, image_.level, 0, area.top, columns, rows, format_.internal_format,
                              pitch_ * RowCount(format_, rows),
                              memory_.data() + static_cast<std::ptrdiff_t>(area.top / 4) * pitch_);
    return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The unpack row length is given in pixels, from the pitch, so that each row starts at its
  // pitched offset. It is reset afterwards so that later uploads are not affected.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch_ / format_.bytes);
  glTexSubImage2D(GL_TEXTURE_2D, image_.level, area.left, area.top, columns, rows, format_.upload_format,
                  format_.upload_type,
                  memory_.data() + static_cast<std::ptrdiff_t>(area.top) * pitch_ + area.left * format_.bytes);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

std::uint8_t* Surface::memory() {
  // Any access to the memory first restores memory that was let go.
  if (memory_let_go_) ReadBackLetGoMemory();
  return memory_.data();
}

std::size_t Surface::MemorySize() const {
  return static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(RowCount(format_, height()));
}

bool Surface::MemoryCanBeLetGo() const {
  // The GL side of an X1R5G5B5 level drops the X bit, which a read back
  // could not give back as it was written.
  return on_gpu() && is_texture_level() && lockable_ && !locked_ && !keeps_memory_ && !memory_let_go_ &&
         desc_.Pool == D_D3DPOOL_MANAGED && format_.kind == FormatKind::kColor && format_.format != D_D3DFMT_X1R5G5B5 &&
         RectIsEmpty(written_);
}

void Surface::LetMemoryGoIfUnused() {
  if (!MemoryCanBeLetGo()) return;
  memory_.Release();
  memory_let_go_ = true;
}

void Surface::ReadBackLetGoMemory() {
  memory_let_go_ = false;
  // keeps_memory_ stops this surface from letting its memory go again.
  keeps_memory_ = true;
  memory_.Allocate(MemorySize());
  gl_->MakeCurrent();
  BindTextureOutsideDraws(image_.texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch_ / format_.bytes);
  glGetTexImage(GL_TEXTURE_2D, image_.level, format_.upload_format, format_.upload_type, memory_.data());
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

void Surface::ReadBackIfStale() {
  if (memory_let_go_) ReadBackLetGoMemory();
  // Only colour formats are read back from GL; other kinds keep their memory as it stands.
  if (!gpu_newer_ || format_.kind != FormatKind::kColor) return;
  gpu_newer_ = false;
  gl_->MakeCurrent();
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width()) * height());
  GLint previous = 0;
  // The previous read framebuffer binding is saved and restored afterwards, so that callers'
  // bindings survive.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width(), height(), kArgbFormat, kArgbType, argb.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
  if (!format_.has_alpha) {
    // Formats without alpha are read back as 0xFF in alpha, whatever the storage holds.
    for (std::uint32_t& pixel : argb) pixel |= 0xFF000000u;
  }
  for (int row = 0; row < height(); ++row) {
    // The ARGB rows are tightly packed, width words each, while the target rows step by pitch_.
    ConvertFromArgb(format_, argb.data() + static_cast<std::ptrdiff_t>(row) * width(), width(),
                    memory_.data() + static_cast<std::ptrdiff_t>(row) * pitch_);
  }
}

GLuint Surface::framebuffer() {
  // The framebuffer is made on first use and kept until the destructor deletes it; the previous
  // draw binding is restored.
  if (framebuffer_) return framebuffer_;
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  GLenum attachment = format_.kind == FormatKind::kDepth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0;
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, image_.texture, image_.level);
  // A depth-only framebuffer has no colour buffer to draw into.
  if (format_.kind == FormatKind::kDepth) glDrawBuffer(GL_NONE);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, previous);
  return framebuffer_;
}

}  // namespace wqplat
