// Reading an X window's size from the display.
#include "user32/x11_window_size.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace wqplat {

// Asks the display itself for the window's geometry rather than trusting SDL's record, and leaves
// width and height untouched whenever it returns false.
bool X11WindowSizeNow(SDL_Window* window, int* width, int* height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Window root;
  int x, y;
  unsigned shown_width, shown_height, border, depth;
  // XGetGeometry returns 0 when the display refuses, as for a window another client destroyed; the
  // handler set by TakeX11Errors notes that refusal instead of ending the process.
  if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &shown_width, &shown_height, &border,
                   &depth) == 0) {
    return false;
  }
  *width = static_cast<int>(shown_width);
  *height = static_cast<int>(shown_height);
  return true;
}

}  // namespace wqplat
