// Bounded waits for the toolkit's own showing and hiding of X windows.
#include "user32/x11_toolkit_window_calls.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "user32/x11_answer_wait.h"
#include "user32/x11_connection_loss.h"
#include "user32/x11_focus_keeper.h"
#include "user32/x11_window_loss.h"

namespace wqplat {
namespace {

using Predicate = Bool (*)(Display*, XEvent*, XPointer);

// A window manager maps a window in moments; one that has not by then
// ignores the request, or maps it late (GiveFocusOwedOnMapping).
constexpr std::chrono::milliseconds kDefaultMapWait = std::chrono::seconds(1);
// How often a wait looks again when nothing came on the connection:
// another thread may have read the notice off the socket.
constexpr int kLookAgainMilliseconds = 10;

thread_local ToolkitWindowCall* window_call = nullptr;

// The call under way on this thread about `window`, or null.
const ToolkitWindowCall* CallAbout(std::uint64_t window) {
  return window_call != nullptr && window_call->x_window() == window ? window_call : nullptr;
}

// Windows whose show gave up before the display mapped them.
struct OwedFocus {
  std::mutex lock;
  std::vector<std::uint64_t> windows;
};
OwedFocus& Owed() {
  static OwedFocus* owed = new OwedFocus;  // the event thread may read it during exit
  return *owed;
}

void SetFocusOwed(std::uint64_t window, bool owed) {
  OwedFocus& focus = Owed();
  std::lock_guard hold(focus.lock);
  std::erase(focus.windows, window);
  if (owed) focus.windows.push_back(window);
}

bool TakeFocusOwed(std::uint64_t window) {
  OwedFocus& focus = Owed();
  std::lock_guard hold(focus.lock);
  return std::erase(focus.windows, window) > 0;
}

// The notice of type `type` (MapNotify or UnmapNotify) that the window
// sends about itself.
XEvent WindowNotice(Display* display, int type, std::uint64_t window) {
  XEvent notice{};
  notice.type = type;
  notice.xany.display = display;
  notice.xany.serial = LastKnownRequestProcessed(display);
  // The window the notice is about, and the one it reaches: the same for a
  // window's notices about itself (the layouts of both notices agree).
  notice.xmap.event = window;
  notice.xmap.window = window;
  return notice;
}

// The notice about `window` that the predicate waits for (MapNotify or
// UnmapNotify), or 0 when it waits for something else. The toolkit's
// predicates look at the event alone.
int AwaitedNotice(Display* display, Predicate predicate, XPointer argument, std::uint64_t window) {
  for (const int type : {MapNotify, UnmapNotify}) {
    XEvent notice = WindowNotice(display, type, window);
    if (predicate(display, &notice, argument)) return type;
  }
  return 0;
}

// Notes whether a DestroyNotify about the window is queued, and takes none.
Bool NoteDestroyed(Display*, XEvent* event, XPointer sought) {
  auto* const state = reinterpret_cast<std::pair<std::uint64_t, bool>*>(sought);
  if (event->type == DestroyNotify && event->xdestroywindow.window == state->first) state->second = true;
  return False;
}

// Whether the window can no longer be shown or hidden: the display refused
// a request about it, or told of its destruction (not yet read by the
// program, which closes it once it is).
bool WindowGone(Display* display, std::uint64_t window) {
  if (X11WindowGone(window)) return true;
  std::pair<std::uint64_t, bool> sought{window, false};
  XEvent unused;
  XCheckIfEvent(display, &unused, &NoteDestroyed, reinterpret_cast<XPointer>(&sought));
  return sought.second;
}

// Waits as Xlib's XIfEvent does for the window's notice, until the window is
// gone or the call's bound has passed: the toolkit then has the notice it
// waited for as if the display had sent it, and goes on as after a mapping
// or an unmapping (its requests about a window that is gone are refused
// harmlessly, x11_window_loss.h).
void WaitForNotice(Display* display, XEvent* event, Predicate predicate, XPointer argument,
                   const ToolkitWindowCall& call, int notice) {
  for (;;) {
    if (XCheckIfEvent(display, event, predicate, argument)) break;
    const bool gone = WindowGone(display, call.x_window());
    if (gone || std::chrono::steady_clock::now() >= call.give_up()) {
      *event = WindowNotice(display, notice, call.x_window());
      event->xany.send_event = True;  // not the display's own
      if (notice == MapNotify && !gone) {
        SetFocusOwed(call.x_window(), true);
        return;
      }
      break;
    }
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, kLookAgainMilliseconds);
  }
  if (notice == MapNotify) SetFocusOwed(call.x_window(), false);
}

}  // namespace

std::chrono::milliseconds X11MapWait() {
  static const std::chrono::milliseconds wait = ReadWaitSetting("WQ_X11_MAP_WAIT_MS", kDefaultMapWait);
  return wait;
}

ToolkitWindowCall::ToolkitWindowCall(std::uint64_t x_window, std::chrono::milliseconds bound)
    : x_window_(x_window), give_up_(std::chrono::steady_clock::now() + bound), enclosing_(window_call) {
  if (x_window_ != 0) window_call = this;
}

ToolkitWindowCall::~ToolkitWindowCall() {
  if (x_window_ != 0) window_call = enclosing_;
}

void GiveFocusOwedOnMapping(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  if (x_event.type != MapNotify || !TakeFocusOwed(x_event.xmap.window)) return;
  Display* const display = x_event.xmap.display;
  const Window window = x_event.xmap.window;
  // As the toolkit's show does once the window is mapped: a window manager
  // gives the focus itself.
  CallOnDisplay([display, window] {
    if (!X11WindowManagerRuns(display)) XSetInputFocus(display, window, RevertToNone, CurrentTime);
    XFlush(display);
  });
}

}  // namespace wqplat

extern "C" int XIfEvent(Display* display, XEvent* event, wqplat::Predicate predicate, XPointer argument) {
  using Wait = int (*)(Display*, XEvent*, wqplat::Predicate, XPointer);
  static const auto xlib_own = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "XIfEvent"));
  if (wqplat::window_call != nullptr) {
    const wqplat::ToolkitWindowCall& call = *wqplat::window_call;
    if (const int notice = wqplat::AwaitedNotice(display, predicate, argument, call.x_window())) {
      wqplat::WaitForNotice(display, event, predicate, argument, call, notice);
      return 1;
    }
  }
  return xlib_own(display, event, predicate, argument);
}

// SDL reads a window's attributes as it makes the window, as it makes a GL
// context or a surface for it, and before it shows or hides it, and uses
// them without looking whether the display answered: for a window another
// client has just destroyed, Xlib leaves them as they were, and SDL would
// take an undefined visual for the window's. Such a window is given the
// screen's own visual, depth and colormap, a size of one pixel, and the
// state of a window not shown. Inside a toolkit window call it counts as
// shown instead, and so does a window still unmapped once the call's bound
// has passed: the toolkit asks again and again until a window whose border
// it changed is viewable.
extern "C" Status XGetWindowAttributes(Display* display, Window window, XWindowAttributes* attributes) {
  using Get = Status (*)(Display*, Window, XWindowAttributes*);
  static const auto xlib_own = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "XGetWindowAttributes"));
  const int screen = DefaultScreen(display);
  *attributes = XWindowAttributes{};
  attributes->width = 1;
  attributes->height = 1;
  attributes->depth = DefaultDepth(display, screen);
  attributes->visual = DefaultVisual(display, screen);
  attributes->root = RootWindow(display, screen);
  attributes->c_class = InputOutput;
  attributes->colormap = DefaultColormap(display, screen);
  attributes->map_state = IsUnmapped;
  attributes->screen = ScreenOfDisplay(display, screen);
  const Status got = xlib_own(display, window, attributes);
  if (const wqplat::ToolkitWindowCall* call = wqplat::CallAbout(window);
      call != nullptr && (got == 0 || std::chrono::steady_clock::now() >= call->give_up())) {
    attributes->map_state = IsViewable;
  }
  return got;
}
