// The font steps the screen takes, and what they do before the fonts
// install their own.
#include "graphics/screen/font_lifecycle.h"

namespace {

int NoFontsToStart() { return 0; }
void NoFontsToEnd() {}
int NoDefaultFont(const char*, int, int) { return 0; }
void DefaultSettingsUnset(int* size, int* thickness) {
  if (size) *size = -1;
  if (thickness) *thickness = -1;
}

constinit FontLifecycle g_steps{NoFontsToStart,       NoFontsToEnd, NoDefaultFont,
                                DefaultSettingsUnset, NoFontsToEnd, NoFontsToStart};

}  // namespace

void InstallFontLifecycle(const FontLifecycle& steps) { g_steps = steps; }

const FontLifecycle& Fonts() { return g_steps; }
