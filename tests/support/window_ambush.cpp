#include "support/window_ambush.h"

// Before Xlib's headers, whose macros (None, Bool) would break its own.
#include <gtest/gtest.h>
//
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

namespace wqtest {
namespace {

// The program's windows go while the ambush acts on them.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A window's move or resize, which the program asks for, done as asked.
void Configure(Display* display, const XConfigureRequestEvent& request) {
  XWindowChanges changes{request.x,     request.y,     request.width, request.height, request.border_width,
                         request.above, request.detail};
  XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
}

}  // namespace

WindowAmbush::WindowAmbush(const std::string& display, AmbushPlan plan)
    : display_(XOpenDisplay(display.c_str())), plan_(plan) {
  if (display_ == nullptr || pipe(stop_) != 0) return;
  XSetErrorHandler(&IgnoreErrors);
  // Shown windows pass through its hands first, as through a window
  // manager's, so that it acts before the program hears of the showing.
  const long redirect = plan_.act == AmbushAct::kDestroyAsCreated ? 0 : SubstructureRedirectMask;
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask | redirect);
  // Selected before the program can make a window.
  XSync(display_, False);
  watcher_ = std::thread(&WindowAmbush::Watch, this);
}

namespace {

// What the watcher is told through its pipe.
constexpr char kStop = 0;
constexpr char kShowHeld = 1;

}  // namespace

void WindowAmbush::ShowHeldWindows() { [[maybe_unused]] const ssize_t written = write(stop_[1], &kShowHeld, 1); }

WindowAmbush::~WindowAmbush() {
  if (watcher_.joinable()) {
    const char stop = kStop;
    [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
    watcher_.join();
  }
  for (int end : stop_) {
    if (end >= 0) close(end);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool WindowAmbush::Wanted(int width, bool override_redirect) const {
  if (override_redirect) return false;
  return (width >= kProgramWindowWidth) == (plan_.windows == AmbushedWindows::kProgramWindows);
}

void WindowAmbush::Act(Window window) {
  if (plan_.delay.count() > 0) std::this_thread::sleep_for(plan_.delay);
  switch (plan_.act) {
    case AmbushAct::kDestroyAsCreated: XDestroyWindow(display_, window); break;
    case AmbushAct::kUnmapAsMapped:
      // Both before the program can ask anything of the shown window.
      XMapWindow(display_, window);
      XUnmapWindow(display_, window);
      break;
    case AmbushAct::kReparentAsMappedThenDestroyFrame: {
      const Window frame = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 800, 600, 0, 0, 0);
      XReparentWindow(display_, window, frame, 0, 0);
      XMapWindow(display_, window);
      XMapWindow(display_, frame);
      XDestroyWindow(display_, frame);
      break;
    }
    case AmbushAct::kDestroyAsMapRequested: XDestroyWindow(display_, window); break;
    case AmbushAct::kMapLate: XMapWindow(display_, window); break;
    case AmbushAct::kMapWhenAsked: held_.push_back(window); return;
  }
  XFlush(display_);
  acted_window_ = window;
  ++acted_;
}

void WindowAmbush::Watch() {
  const Window root = DefaultRootWindow(display_);
  std::vector<Window> wanted;
  pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
        const XCreateWindowEvent& created = event.xcreatewindow;
        if (!Wanted(created.width, created.override_redirect != 0)) continue;
        if (plan_.act == AmbushAct::kDestroyAsCreated) {
          Act(created.window);
        } else {
          wanted.push_back(created.window);
        }
      } else if (event.type == MapRequest) {
        if (std::erase(wanted, event.xmaprequest.window) > 0) {
          Act(event.xmaprequest.window);
        } else {
          XMapWindow(display_, event.xmaprequest.window);
        }
      } else if (event.type == ConfigureRequest) {
        Configure(display_, event.xconfigurerequest);
      }
    }
    if (poll(watched, 2, -1) < 0) return;
    if (watched[1].revents != 0) {
      char told = kStop;
      if (read(stop_[0], &told, 1) != 1 || told == kStop) return;
      ShowHeld();
    }
  }
}

void WindowAmbush::ShowHeld() {
  for (const Window window : held_) {
    XMapWindow(display_, window);
    acted_window_ = window;
    ++acted_;
  }
  held_.clear();
  XFlush(display_);
}

}  // namespace wqtest
