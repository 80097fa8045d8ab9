#include "support/other_x_client.h"

// Before Xlib's headers, whose macros (None, Bool) would break its own.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xcomposite.h>

#include <algorithm>
#include <vector>

#include "platform/control/control.h"
#include "support/wait_until.h"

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

// The shown windows that the process owns (by their _NET_WM_PID).
std::vector<Window> ShownWindowsOfProcess(Display* display, pid_t process) {
  const Atom pid_property = XInternAtom(display, "_NET_WM_PID", False);
  std::vector<Window> windows;
  CollectTree(display, DefaultRootWindow(display), &windows);
  std::vector<Window> shown;
  for (Window window : windows) {
    if (OwnedBy(display, window, pid_property, process) && Shown(display, window)) shown.push_back(window);
  }
  return shown;
}

// The windows that carry the property `name`.
std::vector<Window> WindowsWithProperty(Display* display, const char* name) {
  const Atom property = XInternAtom(display, name, True);
  std::vector<Window> windows;
  if (property != None) CollectTree(display, DefaultRootWindow(display), &windows);
  std::vector<Window> carrying;
  for (Window window : windows) {
    int count = 0;
    Atom* properties = XListProperties(display, window, &count);
    if (properties != nullptr && std::find(properties, properties + count, property) != properties + count) {
      carrying.push_back(window);
    }
    if (properties != nullptr) XFree(properties);
  }
  return carrying;
}

// Does what `act` does to each window `choose` picks on the display
// (DISPLAY's when null), from a connection of its own: how many it picked,
// or -1 without the display.
int ActOnWindows(const char* display_name, const std::function<std::vector<Window>(Display*)>& choose,
                 void (*act)(Display*, Window)) {
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return -1;
  const auto previous_handler = XSetErrorHandler(&IgnoreErrors);
  const std::vector<Window> chosen = choose(display);
  for (Window window : chosen) act(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previous_handler);
  return static_cast<int>(chosen.size());
}

void DestroyWindowOf(Display* display, Window window) { XDestroyWindow(display, window); }
// A second kill of a connection already gone is refused, and ignored.
void KillConnectionOf(Display* display, Window window) { XKillClient(display, window); }

}  // namespace

int DestroyShownWindowsOfProcess(pid_t process) {
  return ActOnWindows(
      nullptr, [process](Display* display) { return ShownWindowsOfProcess(display, process); }, &DestroyWindowOf);
}

int KillXConnectionsOfShownWindows(pid_t process) {
  return ActOnWindows(
      nullptr, [process](Display* display) { return ShownWindowsOfProcess(display, process); }, &KillConnectionOf);
}

int KillXConnectionsOfWindowsWith(const std::string& display, const char* property) {
  return ActOnWindows(
      display.c_str(), [property](Display* on) { return WindowsWithProperty(on, property); }, &KillConnectionOf);
}

int DestroyWindowsWith(const std::string& display, const char* property) {
  return ActOnWindows(
      display.c_str(), [property](Display* on) { return WindowsWithProperty(on, property); }, &DestroyWindowOf);
}

namespace {

// Marks the display's own resources, among those it counts for a client.
constexpr XID kServerResourceBit = 0x40000000;

// A resource the client made (Xlib makes a graphics context for each
// screen as it connects), or 0: the display kills a client by one.
XID AnyResourceOf(Display* display, XID client) {
  XResResourceIdSpec all{0, 0};
  long count = 0;
  XResResourceSizeValue* sizes = nullptr;
  if (XResQueryResourceBytes(display, client, 1, &all, &count, &sizes) != Success) return 0;
  XID resource = 0;
  for (long index = 0; index < count && resource == 0; ++index) {
    if (!(sizes[index].size.spec.resource & kServerResourceBit)) resource = sizes[index].size.spec.resource;
  }
  XResResourceSizeValuesDestroy(count, sizes);
  return resource;
}

// Whether the client holds a window.
bool HasWindows(Display* display, XID client) {
  const Atom window_type = XInternAtom(display, "WINDOW", False);
  int count = 0;
  XResType* types = nullptr;
  if (XResQueryClientResources(display, client, &count, &types) == 0) return true;
  bool has_windows = false;
  for (int index = 0; index < count; ++index)
    has_windows |= types[index].resource_type == window_type && types[index].count > 0;
  XFree(types);
  return has_windows;
}

}  // namespace

int KillXConnectionsOfProcess(pid_t process, bool windowless_only) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  const auto previous_handler = XSetErrorHandler(&IgnoreErrors);
  int event_base = 0;
  int error_base = 0;
  XResClientIdSpec every_client{0, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  int killed = -1;
  if (XResQueryExtension(display, &event_base, &error_base) &&
      XResQueryClientIds(display, 1, &every_client, &count, &ids) == Success) {
    killed = 0;
    for (long id = 0; id < count; ++id) {
      if (XResGetClientPid(&ids[id]) != process) continue;
      if (windowless_only && HasWindows(display, ids[id].spec.client)) continue;
      const XID resource = AnyResourceOf(display, ids[id].spec.client);
      if (resource == 0) continue;
      XKillClient(display, resource);
      ++killed;
    }
    XResClientIdsDestroy(count, ids);
  }
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previous_handler);
  return killed;
}

OtherClientView::OtherClientView(std::uint64_t x_window, const std::string& display)
    : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str())), x_window_(x_window) {
  if (display_ == nullptr) return;
  int event_base = 0;
  int error_base = 0;
  if (!XCompositeQueryExtension(display_, &event_base, &error_base)) return;
  // The server draws the window into storage of its own and shows it from
  // there: other windows covering it no longer take its pixels.
  XCompositeRedirectWindow(display_, x_window_, CompositeRedirectAutomatic);
  XSync(display_, False);
  redirected_ = true;
}

OtherClientView::~OtherClientView() {
  if (display_ == nullptr) return;
  if (redirected_) XCompositeUnredirectWindow(display_, x_window_, CompositeRedirectAutomatic);
  XCloseDisplay(display_);
}

void OtherClientView::Resize(int width, int height) {
  XResizeWindow(display_, x_window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

std::vector<std::uint32_t> OtherClientView::Read(int* width, int* height) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, x_window_, &attributes) == 0) return {};
  XImage* image = XGetImage(display_, x_window_, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(image->width) * image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0x00FFFFFFu);
    }
  }
  *width = image->width;
  *height = image->height;
  XDestroyImage(image);
  return pixels;
}

ServerGrab::ServerGrab(const std::string& display, std::chrono::milliseconds longest)
    : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) return;
  XGrabServer(display_);
  XSync(display_, False);
  releaser_ = std::thread([this, longest] {
    std::unique_lock lock(mutex_);
    ending_.wait_for(lock, longest, [this] { return ended_; });
    // The grab ends with the connection.
    XCloseDisplay(display_);
  });
}

ServerGrab::~ServerGrab() {
  if (!releaser_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  ending_.notify_all();
  releaser_.join();
}

void ExpectShownAlike(HWND window, OtherClientView& view, const PictureMismatch& mismatch) {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(WqControlReadWindowPixels(window, &pixels, &width, &height));
  EXPECT_EQ(mismatch(pixels, width, height), "") << "in the read-back";
  std::string on_display;
  EXPECT_TRUE(WaitUntil([&] {
    pixels = view.Read(&width, &height);
    on_display = mismatch(pixels, width, height);
    return on_display.empty();
  })) << "on the display: "
      << on_display;
}

}  // namespace wqtest
