// Installing the windows' presenters as GDI's window surface.
#include "user32/window_surface_bridge.h"

#include "gdi32/window_surface.h"
#include "user32/window_presenter.h"
#include "user32/window_table.h"

namespace wqplat {
namespace {

// GDI's window surface, backed by each window's presenter: sizes come from the client rectangle,
// pixels go to the presenter.
class PresenterSurface final : public WindowSurface {
 public:
  bool GetClientSize(HWND window, int* width, int* height) override {
    RECT client{};
    if (!GetClientRect(window, &client)) return false;
    *width = client.right;
    *height = client.bottom;
    return true;
  }

  void BlitBgra32(HWND window, int x, int y, int width, int height, const std::uint32_t* pixels,
                  int stride_pixels) override {
    auto record = FindWindowRecord(window);
    // A window without a record or an on-screen presenter drops the blit.
    if (record && record->presenter) {
      record->presenter->Blit(x, y, width, height, pixels, stride_pixels);
    }
  }
};

}  // namespace

void InstallWindowSurface() {
  // Static, so the surface outlives every caller; repeated installs pass the same object.
  static PresenterSurface surface;
  SetWindowSurface(&surface);
}

}  // namespace wqplat
