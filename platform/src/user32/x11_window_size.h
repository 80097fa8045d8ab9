// The size an X window has on the display, which a window manager decides:
// a tiling manager, or one that maximizes a window without regard to its
// fixed size, keeps it at a size of its own and refuses the program's. SDL
// then takes the size it last asked for as the window's, and the window's
// OpenGL framebuffer has the size the display says.
#pragma once

#include <SDL.h>

namespace wqplat {

// Asks the display (one round trip); false off X11, or when the display
// refuses (the window is gone).
bool X11WindowSizeNow(SDL_Window* window, int* width, int* height);

}  // namespace wqplat
