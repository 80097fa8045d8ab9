// Giving an X window a black background.
#include "user32/x11_window_background.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace wqplat {

void BlackenX11WindowBackground(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  // SDL makes its windows without one, and the display then leaves what
  // lay beneath.
  XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
}

}  // namespace wqplat
