// The screen settings (size, colour bits, refresh rate, 320 x 240
// emulation), how they change before and after start-up, and the
// display-mode list.
#pragma once

#include "WqLib.h"
#include "graphics/screen_settings.h"

// Re-applies or changes the mode; -1 for width, height, bits or refresh
// keeps the current value. Returns 0.
int ApplyScreenMode(int width, int height, int colorBits, int reapply, int refreshRate);
// Switches the display to the screen settings (full screen); 0 or -1.
int ChangeDisplayMode();
// A new list of the display modes of 16 bits or more (the old one freed).
void ListDisplayModes(int* count, DisplayModeRecord** list);
// Frees the cached list; the next query builds it again.
void FreeDisplayModeList();
int IsDisplayModeAvailable(int width, int height, int colorBits);
// The draw size: 320 x 240 while emulating, else the screen size.
int GetDrawScreenSize(int* width, int* height, int* colorBits);
