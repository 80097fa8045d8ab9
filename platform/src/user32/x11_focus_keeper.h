// Who moves the keyboard focus between programs' windows on an X display:
// a window manager, on the user's behalf, or nobody.
#pragma once

#include <SDL.h>

struct _XDisplay;  // Xlib's Display

namespace wqplat {

// Whether something on the window's display moves the focus between
// windows as the user chooses (and gives it back when a focused window
// goes): an X window manager, or any window system but X. Without a
// window manager the X focus moves only when a program shows a window,
// which SDL then gives the focus, and never comes back.
bool WindowSystemManagesFocus(SDL_Window* window);

// Whether an X window manager runs on the display now. Requests naming a
// window that is gone must not be fatal (x11_window_loss.h).
bool X11WindowManagerRuns(_XDisplay* display);

}  // namespace wqplat
