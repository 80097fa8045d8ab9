// Who moves the keyboard focus between programs' windows on an X display:
// a window manager, on the user's behalf, or nobody.
#pragma once

#include <SDL.h>

namespace wqplat {

// Whether something on the window's display moves the focus between
// windows as the user chooses (and gives it back when a focused window
// goes): an X window manager, or any window system but X. Without a
// window manager the X focus moves only when a program shows a window,
// which SDL then gives the focus, and never comes back.
bool WindowSystemManagesFocus(SDL_Window* window);

}  // namespace wqplat
