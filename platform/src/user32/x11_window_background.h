// An X window's background, which the display paints wherever the window
// shows nothing of its own: black, so that a part of the window the program
// has not drawn (a window manager made the window larger than the program
// asked for) shows black, not what lay beneath the window.
#pragma once

#include <SDL.h>

namespace wqplat {

// Does nothing off X11.
void BlackenX11WindowBackground(SDL_Window* window);

}  // namespace wqplat
