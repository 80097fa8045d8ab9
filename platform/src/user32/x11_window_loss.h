// Windows that another client of the X display destroys, as a window
// manager or a tool does to close them: the program learns of it as a close
// rather than dying of Xlib's errors about the vanished window.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace wqplat {

// Once the window system runs on X11: requests that name a window which no
// longer exists are not fatal, and the display's notices of destroyed
// windows reach the event reader (as SDL_SYSWMEVENT).
void TolerateLostX11Windows();

// The X window an SDL_SYSWMEVENT reports destroyed, or 0.
std::uint64_t DestroyedX11Window(const SDL_Event& event);

// Whether the display has refused a request of this process that named X
// window `window` because another client had destroyed it.
bool X11WindowGone(std::uint64_t window);

// Asks the display whether the X window under an SDL window is still there
// (one round trip), so that nothing is drawn into one another client has
// destroyed. False also when it is not an X11 window.
bool X11WindowGoneNow(SDL_Window* window);

// The X window under an SDL window, or 0 when it is not an X11 window.
std::uint64_t X11WindowOf(SDL_Window* window);

}  // namespace wqplat
