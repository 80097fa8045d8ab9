// Memory and window device contexts: creation, lookup and their defaults.
#include "gdi32/device_context.h"

#include "gdi32/stock_objects.h"
#include "gdi32/window_surface.h"
#include "kernel32/allocation_guard.h"
#include "platform/gdi32.h"
#include "user32/desktop_mode.h"

namespace wqplat {
namespace {

// Throws when memory runs out before the stock objects are made, so that
// no DC starts without its font or brush.
void SelectDefaults(DeviceContext& dc) {
  const HGDIOBJ font = StockObjectHandle(SYSTEM_FONT);
  const HGDIOBJ brush = StockObjectHandle(WHITE_BRUSH);
  // The font, brush and, for memory DCs, bitmap are swapped under the GDI state lock, so no reader
  // sees a DC with only some of its defaults.
  std::lock_guard lock(GdiStateMutex());
  SwapSelection(dc.font, LookupGdiObjectAs<FontObject>(font), font);
  SwapSelection(dc.brush, LookupGdiObjectAs<BrushObject>(brush), brush);
  if (dc.kind == DeviceContext::Kind::kMemory) {
    const HGDIOBJ bitmap = StockBitmapHandle();
    SwapSelection(dc.bitmap, LookupGdiObjectAs<BitmapObject>(bitmap), bitmap);
  }
}

HDC RegisterDeviceContext(std::shared_ptr<DeviceContext> dc) {
  // Defaults are selected before the handle exists, so no caller can reach a DC without them; if
  // SelectDefaults throws, nothing is registered.
  SelectDefaults(*dc);
  return static_cast<HDC>(RegisterGdiObject(std::move(dc)));
}

// Drops a DC's selections and its handle.
BOOL DestroyDeviceContext(HDC handle, DeviceContext& dc) {
  std::lock_guard lock(GdiStateMutex());
  // The handle is unregistered first under the same lock; a second delete of the same handle fails
  // here and does not release the selections twice.
  if (!UnregisterGdiObject(handle)) return FALSE;
  // Swapping each selection to empty lets the DC give up its hold on the font, bitmap and brush.
  SwapSelection(dc.font, std::shared_ptr<FontObject>(), nullptr);
  SwapSelection(dc.bitmap, std::shared_ptr<BitmapObject>(), nullptr);
  SwapSelection(dc.brush, std::shared_ptr<BrushObject>(), nullptr);
  return TRUE;
}

}  // namespace

std::shared_ptr<DeviceContext> LookupDeviceContext(HDC dc) { return LookupGdiObjectAs<DeviceContext>(dc); }

std::shared_ptr<FontObject> SelectedFont(HDC handle) {
  std::shared_ptr<DeviceContext> dc = LookupDeviceContext(handle);
  if (!dc) return nullptr;
  // The font pointer is copied under the lock; the caller's copy stays valid even if another font
  // is selected afterwards.
  std::lock_guard lock(GdiStateMutex());
  return dc->font.object;
}

}  // namespace wqplat

using wqplat::DeviceContext;

HDC CreateCompatibleDC(HDC dc) {
  return wqplat::Win32OrWhenOutOfMemory(nullptr, [&]() -> HDC {
    // A non-null `dc` must name a live DC; beyond that check, the new memory DC takes nothing from
    // it.
    if (dc && !wqplat::LookupDeviceContext(dc)) return nullptr;
    return wqplat::RegisterDeviceContext(std::make_shared<DeviceContext>(DeviceContext::Kind::kMemory));
  });
}

BOOL DeleteDC(HDC handle) {
  std::shared_ptr<DeviceContext> dc = wqplat::LookupDeviceContext(handle);
  // Window DCs go back through ReleaseDC.
  if (!dc || dc->kind != DeviceContext::Kind::kMemory) return FALSE;
  return wqplat::DestroyDeviceContext(handle, *dc);
}

HDC GetDC(HWND window) {
  return wqplat::Win32OrWhenOutOfMemory(nullptr, [&]() -> HDC {
    // A null window gives a screen DC, made without asking the window surface.
    if (!window) {
      return wqplat::RegisterDeviceContext(std::make_shared<DeviceContext>(DeviceContext::Kind::kScreen));
    }
    wqplat::WindowSurface* surface = wqplat::GetWindowSurface();
    int width = 0;
    int height = 0;
    // The client size only proves that the surface knows the window; the width and height are not
    // kept.
    if (!surface || !surface->GetClientSize(window, &width, &height)) return nullptr;
    return wqplat::RegisterDeviceContext(std::make_shared<DeviceContext>(DeviceContext::Kind::kWindow, window));
  });
}

int ReleaseDC(HWND window, HDC handle) {
  std::shared_ptr<DeviceContext> dc = wqplat::LookupDeviceContext(handle);
  // Window and screen DCs must be released with the window they were made for; a memory DC is
  // refused here.
  if (!dc || dc->kind == DeviceContext::Kind::kMemory || dc->window != window) return 0;
  return wqplat::DestroyDeviceContext(handle, *dc);
}

int GetDeviceCaps(HDC handle, int index) {
  if (!wqplat::LookupDeviceContext(handle)) return 0;
  const wqplat::DesktopMode mode = wqplat::GetDesktopMode();
  // Every DC answers from the one desktop mode, whatever its kind. The resolution is fixed at 96
  // pixels per inch, and any other index gives 0.
  switch (index) {
    case HORZRES: return mode.width;
    case VERTRES: return mode.height;
    case BITSPIXEL: return mode.bits_per_pixel;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case VREFRESH: return mode.refresh_rate;
    default: return 0;
  }
}
