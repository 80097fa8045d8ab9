// Drawing spans of pixels onto a device context's bitmap or window.
#include "gdi32/device_drawing.h"

#include <algorithm>
#include <vector>

#include "gdi32/device_context.h"
#include "gdi32/window_surface.h"

namespace wqplat {
namespace {

// Writes spans straight into the bitmap's rows. The reference stays valid only while PaintOnDevice
// holds the bitmap's shared pointer.
class BitmapTarget : public SpanTarget {
 public:
  explicit BitmapTarget(const BitmapObject& bitmap) : bitmap_(bitmap) {}

  // `x`, `y` and `count` are in bitmap pixels and already inside the clipped area.
  void WriteSpan(int x, int y, const std::uint32_t* pixels, int count) override {
    EncodeDibRow(bitmap_.layout(), bitmap_.Row(y), x, count, pixels);
  }

 private:
  const BitmapObject& bitmap_;
};

// Collects the clipped block, then hands it to the window surface at once.
class WindowTarget : public SpanTarget {
 public:
  // The buffer covers the clipped block only, zero-filled, so spans are placed relative to its
  // top-left corner.
  explicit WindowTarget(const RECT& block)
      : block_(block),
        width_(block.right - block.left),
        pixels_(static_cast<size_t>(width_) * (block.bottom - block.top), 0) {}

  void WriteSpan(int x, int y, const std::uint32_t* pixels, int count) override {
    // For example, with a block at left 10, top 5 and width 20, a span at (12, 7) starts at index
    // 2 × 20 + 2 = 42.
    std::copy_n(pixels, count, pixels_.begin() + static_cast<ptrdiff_t>(y - block_.top) * width_ + (x - block_.left));
  }

  void Present(WindowSurface& surface, HWND window) const {
    // The block goes out in one blit, with a row pitch of `width_` pixels.
    surface.BlitBgra32(window, block_.left, block_.top, width_, block_.bottom - block_.top, pixels_.data(), width_);
  }

 private:
  RECT block_;
  int width_;
  std::vector<std::uint32_t> pixels_;
};

// Clips to [0, width) × [0, height); an area wholly outside comes back with left ≥ right or top ≥
// bottom, which IsEmpty catches.
RECT Intersect(const RECT& area, int width, int height) {
  return RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, width),
              std::min<LONG>(area.bottom, height)};
}

bool IsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

}  // namespace

bool PaintOnDevice(HDC handle, const RECT& area, const SpanPainter& paint) {
  std::shared_ptr<DeviceContext> dc = LookupDeviceContext(handle);
  if (!dc) return false;
  if (dc->kind == DeviceContext::Kind::kMemory) {
    std::shared_ptr<BitmapObject> bitmap;
    {
      std::lock_guard lock(GdiStateMutex());
      // The bitmap is copied under the lock, and painting runs outside it; the copy keeps the
      // bitmap alive even if it is deselected meanwhile.
      bitmap = dc->bitmap.object;
    }
    // Only bitmaps of 16 bits per pixel or more can be written; a memory DC still holding a
    // paletted bitmap fails.
    if (!bitmap || !CanEncodeDibRows(bitmap->layout())) return false;
    const RECT clipped = Intersect(area, bitmap->layout().width, bitmap->layout().height);
    // An area that clips to nothing counts as success with nothing drawn.
    if (IsEmpty(clipped)) return true;
    BitmapTarget target(*bitmap);
    paint(target, clipped);
    return true;
  }
  WindowSurface* surface = GetWindowSurface();
  int width = 0;
  int height = 0;
  // Screen DCs land here and fail, as do windows the surface no longer knows.
  if (dc->kind != DeviceContext::Kind::kWindow || !surface || !surface->GetClientSize(dc->window, &width, &height)) {
    return false;
  }
  const RECT clipped = Intersect(area, width, height);
  if (IsEmpty(clipped)) return true;
  WindowTarget target(clipped);
  paint(target, clipped);
  // The window sees nothing until every span of the paint has been collected.
  target.Present(*surface, dc->window);
  return true;
}

}  // namespace wqplat
