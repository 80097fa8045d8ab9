// Telling whether a window manager runs on an X display.
#include "user32/x11_focus_keeper.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wqplat {
namespace {

// The window that `window`'s _NET_SUPPORTING_WM_CHECK property names, or 0.
Window SupportingWindow(Display* display, Window window, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
          Success &&
      data != nullptr && type == XA_WINDOW && format == 32 && count == 1) {
    named = *reinterpret_cast<Window*>(data);  // 32-bit items come as longs
  }
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

// A running window manager names a window of its own on the root window,
// and that window names itself; the root's property alone may be left over
// from one that has ended (its window is then gone, which the error handler
// of x11_window_loss.h lets pass).
bool X11WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window manager = SupportingWindow(display, DefaultRootWindow(display), check);
  return manager != 0 && SupportingWindow(display, manager, check) == manager;
}

bool WindowSystemManagesFocus(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  return X11WindowManagerRuns(info.info.x11.display);
}

}  // namespace wqplat
