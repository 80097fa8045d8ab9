// Window mode and full screen: the mode flag, the window's style and
// rectangles for the current mode, and the display modes full screen needs.
#pragma once

#include "platform/windows.h"

// Stores the mode flag and logs the change; returns 0.
int StoreWindowModeFlag(int flag);
// Restyles and re-centres the framework window for the current mode.
int SetWindowStyleForMode();
// Resizes the window so that its client area is the scaled screen size,
// keeping its top-left corner.
int UpdateWindowRect();
// WM_MOVE: the client rectangle follows the packed client position.
int UpdateClientRect(LPARAM packedPosition);

// 1 when the screen layer lists a display mode of that size.
int IsDisplayModeListed(int width, int height);
// 1 when full screen can use the screen size: a listed display mode, or
// 320 x 240 while the hardware renderer is allowed.
int FullScreenSizeUsable();
// In full screen, a 320 x 240 screen becomes 640 x 480 with the emulation
// flag set.
void EmulateFullScreen320x240();

// The window rectangle, centred on the desktop, whose client area is
// clientWidth x clientHeight in the current style.
RECT CentredWindowRect(int clientWidth, int clientHeight);
// The screen size times the window scale, each truncated toward zero.
void GetScaledScreenSize(int* width, int* height);
// Reads the client rectangle of the main window in screen coordinates.
void ReadClientScreenRect();
