// What the screen asks of the system floor above it, as hooks.
#pragma once

#include "WqLib.h"
#include "platform/windows.h"

// A mode change and a display-mode switch restyle the main window for the
// new mode; every present draws the on-screen log when it is on and, for a
// layered window, hands the finished picture to it.
struct ScreenWindowHooks {
  int (*restyleWindowForMode)();
  int (*screenLogEnabled)();
  int (*drawScreenLog)();
  // The image (with a source DC: that DC's picture) shown through the
  // layered window; 0, or -1 when it cannot be.
  int (*updateLayeredWindow)(const BaseImage* image, HDC source, int alphaFlag);
};

// Default, until InitializeLibrary installs the system floor's own: there is
// no window to restyle, the on-screen log is off and draws nothing, and no
// layered window takes a picture (-1).
void InstallScreenWindowHooks(const ScreenWindowHooks& hooks);
const ScreenWindowHooks& ScreenWindow();
