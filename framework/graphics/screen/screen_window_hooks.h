// What the screen asks of the system floor above it: restyling the window
// after a mode change, and the on-screen log and the layered window at each
// present. The system floor installs them at start-up.
#pragma once

#include "WqLib.h"
#include "platform/windows.h"

struct ScreenWindowHooks {
  int (*restyleWindowForMode)();
  int (*screenLogEnabled)();
  int (*drawScreenLog)();
  // The image (with a source DC: that DC's picture) shown through the
  // layered window; 0, or -1 when it cannot be.
  int (*updateLayeredWindow)(const BaseImage* image, HDC source, int alphaFlag);
};

// Until the system floor installs its own there is no window to restyle, no
// on-screen log, and no layered window to update (-1).
void InstallScreenWindowHooks(const ScreenWindowHooks& hooks);
const ScreenWindowHooks& ScreenWindow();
