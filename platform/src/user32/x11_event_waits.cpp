// Waits for a notice of the X display that may never come, kept short.
//
// SDL waits in XIfEvent for the display to confirm that a window it shows
// is mapped, or one it hides unmapped, and Xlib's wait has no end: a window
// another client destroys meanwhile (or takes into a frame it then
// destroys) never sends the notice, and the program would hang, deaf even
// to a stop. The program's own definition stands before Xlib's (the build
// exports it): it looks for the event as Xlib's does, and gives up once
// the window the wait is about is known to be gone, or after a while that
// a window manager never needs. The caller then goes on as after the
// notice; the requests it makes about a window that is gone are refused
// harmlessly (x11_window_loss.h).
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <cstdint>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals
#include <vector>

#include "user32/x11_window_loss.h"

namespace wqplat {
namespace {

using Predicate = Bool (*)(Display*, XEvent*, XPointer);

constexpr auto kLongestEventWait = std::chrono::seconds(1);
// How often the wait looks again when nothing came on the connection:
// another thread may have read the event off the socket.
constexpr int kLookAgainMilliseconds = 10;

// The notices a window sends about itself that a caller waits for.
constexpr int kWindowNotices[] = {MapNotify, UnmapNotify, ConfigureNotify, ReparentNotify};

// Notes the window of each DestroyNotify queued, and takes none.
Bool NoteDestroyedWindow(Display*, XEvent* event, XPointer destroyed) {
  if (event->type == DestroyNotify) {
    reinterpret_cast<std::vector<std::uint64_t>*>(destroyed)->push_back(event->xdestroywindow.window);
  }
  return False;
}

// Whether the wait is for a notice from a window that can no longer send
// one: it would take such a notice from a window that is gone. The
// predicates look at the event alone.
bool AwaitsGoneWindow(Display* display, Predicate predicate, XPointer argument) {
  std::vector<std::uint64_t> gone = GoneX11Windows();
  XEvent unused;
  XCheckIfEvent(display, &unused, &NoteDestroyedWindow, reinterpret_cast<XPointer>(&gone));
  for (const std::uint64_t window : gone) {
    for (const int type : kWindowNotices) {
      XEvent notice{};
      notice.type = type;
      notice.xany.display = display;
      // The window the notice is about, and the one it reaches: the same
      // for a window's notices about itself.
      notice.xmap.event = window;
      notice.xmap.window = window;
      if (predicate(display, &notice, argument)) return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace wqplat

extern "C" int XIfEvent(Display* display, XEvent* event, wqplat::Predicate predicate, XPointer argument) {
  const auto give_up = std::chrono::steady_clock::now() + wqplat::kLongestEventWait;
  for (;;) {
    if (XCheckIfEvent(display, event, predicate, argument)) return 1;
    if (wqplat::AwaitsGoneWindow(display, predicate, argument) || std::chrono::steady_clock::now() >= give_up) {
      *event = XEvent{};
      return 1;
    }
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, wqplat::kLookAgainMilliseconds);
  }
}
