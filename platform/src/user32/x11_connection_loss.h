// The connection to the X display broken under the program: the server went
// away, or another client had it closed (as xkill does). Xlib would print
// its own line and end the process on the spot, mid-frame; instead the
// program hears it as a close of every window and shuts down what does not
// need the display, and the process still ends with code 1.
#pragma once

#include <SDL.h>

namespace wqplat {

// Once the window system runs on X11: a connection to the display that
// breaks is told by one line of ours on stderr naming the display, never
// by Xlib's.
void ReportLostX11Connections();

// Keeps the process alive when the connection under `window` (an X11
// window; others are left alone) breaks: Xlib drops from then on whatever
// is asked of that connection, and X11ConnectionLost() is true. From any
// thread that may use the connection.
void SurviveLostX11Connection(SDL_Window* window);

// Whether the connection to the display has broken; from any thread.
bool X11ConnectionLost();
// True once, on the first call after the connection broke.
bool TakeX11ConnectionLoss();

}  // namespace wqplat
