// Surviving windows that another X client destroys.
#include "user32/x11_window_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace wqplat {
namespace {

int (*previous_error_handler)(Display*, XErrorEvent*) = nullptr;

struct GoneWindows {
  std::mutex lock;
  std::vector<XID> windows;  // each once; a process loses few
};

GoneWindows& Gone() {
  static GoneWindows* gone = new GoneWindows;  // errors may come during exit
  return *gone;
}

// Any window may vanish at any moment under X (another client destroys it,
// as closing ours from outside does), so a request that names a window or
// drawable that is gone is no reason to end the process, which Xlib's
// default handler does. The window's DestroyNotify brings its close; until
// then its presenter learns here that the window is gone.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code != BadWindow && error->error_code != BadDrawable) {
    return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
  }
  GoneWindows& gone = Gone();
  std::lock_guard hold(gone.lock);
  if (std::find(gone.windows.begin(), gone.windows.end(), error->resourceid) == gone.windows.end()) {
    gone.windows.push_back(error->resourceid);
  }
  return 0;
}

}  // namespace

void TolerateLostX11Windows() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  previous_error_handler = XSetErrorHandler(&IgnoreVanishedWindows);
}

std::uint64_t DestroyedX11Window(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  return x_event.type == DestroyNotify ? x_event.xdestroywindow.window : 0;
}

bool X11WindowGone(std::uint64_t window) {
  if (window == 0) return false;
  GoneWindows& gone = Gone();
  std::lock_guard hold(gone.lock);
  return std::find(gone.windows.begin(), gone.windows.end(), window) != gone.windows.end();
}

namespace {

bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return window != nullptr && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool X11WindowGoneNow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11InfoOf(window, &info)) return false;
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  // A window that is gone is refused; the error handler above records it.
  return XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth) ==
             0 ||
         X11WindowGone(info.info.x11.window);
}

std::uint64_t X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, &info) ? info.info.x11.window : 0;
}

}  // namespace wqplat
