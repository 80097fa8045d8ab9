// The font steps the screen takes, and what they do before the fonts'
// own are installed.
#include "graphics/screen/font_lifecycle.h"

namespace {

int NoFontsToStart() { return 0; }
void NoFontsToEnd() {}
int NoDefaultFont(const char*, int, int) { return 0; }
void DefaultSettingsUnset(int* size, int* thickness) {
  if (size) *size = -1;
  if (thickness) *thickness = -1;
}

constinit FontLifecycleHooks g_hooks{NoFontsToStart,       NoFontsToEnd, NoDefaultFont,
                                     DefaultSettingsUnset, NoFontsToEnd, NoFontsToStart};

}  // namespace

void InstallFontLifecycleHooks(const FontLifecycleHooks& hooks) { g_hooks = hooks; }

const FontLifecycleHooks& Fonts() { return g_hooks; }
