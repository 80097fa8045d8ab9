// The screen's window hooks and their answers before the system floor
// installs its own.
#include "graphics/screen/screen_window_hooks.h"

namespace {

int NoWindowToRestyle() { return 0; }
int NoScreenLog() { return 0; }
int NoLayeredWindow(const BaseImage*, HDC, int) { return -1; }

constinit ScreenWindowHooks g_hooks{NoWindowToRestyle, NoScreenLog, NoScreenLog, NoLayeredWindow};

}  // namespace

void InstallScreenWindowHooks(const ScreenWindowHooks& hooks) { g_hooks = hooks; }

const ScreenWindowHooks& ScreenWindow() { return g_hooks; }
