// What the floors share of the framework's main window: its default names,
// the desktop composition switch and the stored-picture paint. The window's
// creation, mode and shutdown belong to the system floor.
#pragma once

#include "platform/windows.h"

inline constexpr const char* kDefaultWindowText = "WqLib";
inline constexpr const char* kUnnamedWindowClass = "W123987Q";

// Calls DwmEnableComposition(flag) unless it is already in that state.
int SetDesktopComposition(int flag);
// Draws the stored picture into the window: 0 while the library is ending,
// -1 without a stored picture (always, in this program).
int DrawStoredScreenGraph(HDC dc);
