#include "support/other_x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace wqtest {
namespace {

// Windows of other clients come and go while the tree is read: a request
// about one that has gone fails, and the walk goes on.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool OwnedBy(Display* display, Window window, Atom pid_property, pid_t process) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  const bool read = XGetWindowProperty(display, window, pid_property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                       &remaining, &value) == Success;
  const bool owned = read && value != nullptr && format == 32 && count == 1 &&
                     static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == process;
  if (value != nullptr) XFree(value);
  return owned;
}

bool Shown(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Every window of the tree under `window`, the window itself first.
void CollectTree(Display* display, Window window, std::vector<Window>* windows) {
  windows->push_back(window);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return;
  for (unsigned int child = 0; child < count; ++child) CollectTree(display, children[child], windows);
  if (children != nullptr) XFree(children);
}

}  // namespace

int DestroyShownWindowsOfProcess(pid_t process) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  const auto previous_handler = XSetErrorHandler(&IgnoreErrors);
  const Atom pid_property = XInternAtom(display, "_NET_WM_PID", False);
  std::vector<Window> windows;
  CollectTree(display, DefaultRootWindow(display), &windows);
  int destroyed = 0;
  for (Window window : windows) {
    if (OwnedBy(display, window, pid_property, process) && Shown(display, window)) {
      XDestroyWindow(display, window);
      ++destroyed;
    }
  }
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previous_handler);
  return destroyed;
}

}  // namespace wqtest
