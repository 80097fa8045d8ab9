// Windows that another client of the X display destroys, unmaps or takes
// into a frame of its own, as a window manager or a tool does: the program
// learns of a destroyed window as a close rather than dying of Xlib's
// errors about the vanished window, and no request of the libraries
// refused meanwhile ends it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace wqplat {

// From before the program first connects to an X display on: no error the
// display answers a request with ends the process (Xlib's own handler
// would); requests that name a window which no longer exists are noted.
void TakeX11Errors();

// Once the window system runs on X11: the errors are taken as above (SDL
// puts a handler of its own in place as it starts), and the display's
// notices of destroyed windows reach the event reader (as SDL_SYSWMEVENT).
void TolerateLostX11Windows();

// The X window an SDL_SYSWMEVENT reports destroyed, or 0; a window is
// reported once, here or by TakeNewlyRefusedX11Windows.
std::uint64_t DestroyedX11Window(const SDL_Event& event);

// The X windows the display has refused a request for since the last call
// (another client destroyed them, before the program could ask to hear of
// it, or before their destruction was read), less those already reported.
std::vector<std::uint64_t> TakeNewlyRefusedX11Windows();

// Whether the display has refused a request of this process that named X
// window `window` because another client had destroyed it.
bool X11WindowGone(std::uint64_t window);
// Every such window, and every one reported destroyed.
std::vector<std::uint64_t> GoneX11Windows();

// Asks the display whether the X window under an SDL window is still there
// (one round trip), so that nothing is drawn into one another client has
// destroyed. False also when it is not an X11 window.
bool X11WindowGoneNow(SDL_Window* window);

// The X window under an SDL window, or 0 when it is not an X11 window.
std::uint64_t X11WindowOf(SDL_Window* window);

}  // namespace wqplat
