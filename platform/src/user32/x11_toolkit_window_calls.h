// The toolkit's calls that wait on the X display for a window of the
// program's to be shown or hidden, kept from waiting for ever.
//
// SDL waits for the display to confirm that a window it shows is mapped, or
// one it hides unmapped (XIfEvent), and after changing a shown window's
// border it asks the window's state until it is viewable. For a window that
// another client destroys meanwhile, or that no one maps (a window manager
// that ignores the request, or maps it late), neither ends. The program's
// own XIfEvent and XGetWindowAttributes stand before Xlib's (the build
// exports them): inside a ToolkitWindowCall, and for that window's own
// notices alone, the wait ends once the window is known gone or the map
// wait's bound has passed; every other caller in the process gets Xlib's
// own behaviour.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals

namespace wqplat {

// How long a show or hide waits for a window that is not gone: one second,
// or what WQ_X11_MAP_WAIT_MS says.
std::chrono::milliseconds X11MapWait();

// Marks, on the calling thread while it lives, the toolkit's calls about X
// window `x_window` (0 for a window that is not an X11 one: nothing
// changes) that may wait for its showing or hiding. It must outlive any
// CallOnDisplay it encloses, which may be left half-way.
class ToolkitWindowCall {
 public:
  explicit ToolkitWindowCall(std::uint64_t x_window, std::chrono::milliseconds bound = X11MapWait());
  ~ToolkitWindowCall();
  ToolkitWindowCall(const ToolkitWindowCall&) = delete;
  ToolkitWindowCall& operator=(const ToolkitWindowCall&) = delete;

  std::uint64_t x_window() const { return x_window_; }
  // When the waits about the window give up on a window that is still there.
  std::chrono::steady_clock::time_point give_up() const { return give_up_; }

 private:
  std::uint64_t x_window_;
  std::chrono::steady_clock::time_point give_up_;
  ToolkitWindowCall* enclosing_;
};

// A window whose show gave up waiting while the window was still there was
// given the keyboard focus (where no window manager gives it) before it
// could take it: once the display tells of its mapping (an SDL_SYSWMEVENT),
// it is given the focus as it would have been at once. From the thread that
// reads the window system's events.
void GiveFocusOwedOnMapping(const SDL_Event& event);

}  // namespace wqplat
