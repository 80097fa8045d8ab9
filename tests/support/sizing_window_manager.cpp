#include "support/sizing_window_manager.h"

// Before Xlib's headers, whose macros (None, Bool) would break its own.
#include <gtest/gtest.h>
//
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace wqtest {
namespace {

// What the managing thread is woken for.
constexpr char kResizeCommand = 'r';
constexpr char kStopCommand = 's';

// The program's hidden helper windows may go while they are managed.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

SizingWindowManager::SizingWindowManager(const std::string& display, int width, int height)
    : display_(XOpenDisplay(display.c_str())), width_(width), height_(height) {
  if (display_ == nullptr || pipe(wake_) != 0) return;
  XSetErrorHandler(&IgnoreErrors);
  const Window root = DefaultRootWindow(display_);
  // A desktop that is not black, as a manager's wallpaper: what the program
  // leaves unpainted in its window shows it.
  XSetWindowBackground(display_, root, WhitePixel(display_, DefaultScreen(display_)));
  XClearWindow(display_, root);
  XSelectInput(display_, root, SubstructureRedirectMask | SubstructureNotifyMask);
  // In place before the program can show a window.
  XSync(display_, False);
  manager_ = std::thread(&SizingWindowManager::Manage, this);
}

SizingWindowManager::~SizingWindowManager() {
  if (manager_.joinable()) {
    [[maybe_unused]] const ssize_t written = write(wake_[1], &kStopCommand, 1);
    manager_.join();
  }
  for (int end : wake_) {
    if (end >= 0) close(end);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::uint64_t SizingWindowManager::FirstShownWindow() {
  std::lock_guard lock(mutex_);
  return shown_.empty() ? 0 : shown_.front();
}

void SizingWindowManager::Resize(int width, int height) {
  std::unique_lock lock(mutex_);
  width_ = width;
  height_ = height;
  resize_pending_ = true;
  if (write(wake_[1], &kResizeCommand, 1) != 1) return;
  resized_.wait(lock, [this] { return !resize_pending_; });
}

void SizingWindowManager::Show(Window window) {
  std::lock_guard lock(mutex_);
  XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  XMapWindow(display_, window);
  XFlush(display_);
  shown_.push_back(window);
}

void SizingWindowManager::Refuse(Window window) {
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  if (XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth) == 0) return;
  // The window stays as it is, which a synthetic notice tells its program.
  XEvent notice{};
  notice.xconfigure.type = ConfigureNotify;
  notice.xconfigure.event = window;
  notice.xconfigure.window = window;
  notice.xconfigure.x = x;
  notice.xconfigure.y = y;
  notice.xconfigure.width = static_cast<int>(width);
  notice.xconfigure.height = static_cast<int>(height);
  notice.xconfigure.border_width = static_cast<int>(border);
  XSendEvent(display_, window, False, StructureNotifyMask, &notice);
  XFlush(display_);
}

void SizingWindowManager::ResizeShown() {
  std::lock_guard lock(mutex_);
  for (const Window window : shown_)
    XResizeWindow(display_, window, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  XSync(display_, False);
  resize_pending_ = false;
  resized_.notify_all();
}

void SizingWindowManager::Manage() {
  pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapRequest) {
        Show(event.xmaprequest.window);
      } else if (event.type == ConfigureRequest) {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        bool shown = false;
        {
          std::lock_guard lock(mutex_);
          shown = std::find(shown_.begin(), shown_.end(), request.window) != shown_.end();
        }
        if (shown) {
          Refuse(request.window);
          continue;
        }
        // A window not shown yet goes where its program puts it.
        XWindowChanges changes{request.x,     request.y,     request.width, request.height, request.border_width,
                               request.above, request.detail};
        XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask), &changes);
      }
    }
    if (poll(watched, 2, -1) < 0) return;
    if (watched[1].revents == 0) continue;
    char command = kStopCommand;
    if (read(wake_[0], &command, 1) != 1 || command == kStopCommand) return;
    ResizeShown();
  }
}

}  // namespace wqtest
