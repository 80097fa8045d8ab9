// Surviving windows that another X client destroys, unmaps or reparents.
#include "user32/x11_window_loss.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "user32/x11_error_report.h"

namespace wqplat {
namespace {

struct GoneWindow {
  XID window;
  bool reported;  // as a close, by DestroyedX11Window or TakeNewlyRefusedX11Windows
};

struct GoneWindows {
  std::mutex lock;
  std::vector<GoneWindow> windows;  // each once; a process loses few

  // Called with the lock held. The window's entry, made when missing.
  GoneWindow& Note(XID window) {
    const auto known = std::find_if(windows.begin(), windows.end(),
                                    [window](const GoneWindow& each) { return each.window == window; });
    if (known != windows.end()) return *known;
    return windows.emplace_back(GoneWindow{window, false});
  }
};

GoneWindows& Gone() {
  static GoneWindows* gone = new GoneWindows;  // errors may come during exit
  return *gone;
}

// Any window may vanish, be unmapped or be taken into another's frame at
// any moment under X (another client acts on it, as closing ours from
// outside does), and the libraries' requests about it are refused in their
// own time: a window or drawable that is gone, a focus given to a window
// not shown. The libraries check none of these answers, and none is a
// reason to end the process, which Xlib's default handler does. A window
// that is gone has its close brought by its DestroyNotify, or by the
// refusal itself when the program had not yet asked to hear of it;
// meanwhile its presenter learns here that it is gone. A graphics context
// made for a window that had gone was never made, and each later request
// about it is refused too. Any other error is no window's doing: it is
// told, and the process goes on all the same.
int TakeError(Display* display, XErrorEvent* error) {
  static std::atomic<bool> context_refused{false};
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (error->request_code == X_CreateGC) context_refused = true;
    GoneWindows& gone = Gone();
    std::lock_guard hold(gone.lock);
    gone.Note(error->resourceid);
    return 0;
  }
  if (error->error_code == BadGC && context_refused) return 0;
  // The window was unmapped by another client, or is not mapped yet.
  if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
  ReportX11ErrorOnce(display, *error);
  return 0;
}

}  // namespace

void TakeX11Errors() { XSetErrorHandler(&TakeError); }

void TolerateLostX11Windows() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  TakeX11Errors();
}

std::uint64_t DestroyedX11Window(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  if (x_event.type != DestroyNotify) return 0;
  GoneWindows& gone = Gone();
  std::lock_guard hold(gone.lock);
  GoneWindow& destroyed = gone.Note(x_event.xdestroywindow.window);
  if (destroyed.reported) return 0;
  destroyed.reported = true;
  return destroyed.window;
}

std::vector<std::uint64_t> TakeNewlyRefusedX11Windows() {
  std::vector<std::uint64_t> refused;
  GoneWindows& gone = Gone();
  std::lock_guard hold(gone.lock);
  for (GoneWindow& each : gone.windows) {
    if (each.reported) continue;
    each.reported = true;
    refused.push_back(each.window);
  }
  return refused;
}

bool X11WindowGone(std::uint64_t window) {
  if (window == 0) return false;
  GoneWindows& gone = Gone();
  std::lock_guard hold(gone.lock);
  return std::any_of(gone.windows.begin(), gone.windows.end(),
                     [window](const GoneWindow& each) { return each.window == window; });
}

std::vector<std::uint64_t> GoneX11Windows() {
  GoneWindows& gone = Gone();
  std::lock_guard hold(gone.lock);
  std::vector<std::uint64_t> windows;
  for (const GoneWindow& each : gone.windows) windows.push_back(each.window);
  return windows;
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
