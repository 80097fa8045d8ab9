// The font system's steps that the screen takes, as hooks: the fonts stand
// above the screen.
#pragma once

// Each member serves a step of the screen's: its start-up starts the fonts
// and its shutdown ends them; a mode change keeps the default font's size
// and thickness (-1: the defaults) across the restart; a device rebuild
// releases the cache graphs while their device exists and afterwards makes
// every font again under its own handle.
struct FontLifecycleHooks {
  int (*start)();
  void (*end)();
  int (*setDefaultSize)(const char* face, int size, int thickness);
  void (*defaultSettings)(int* size, int* thickness);
  void (*releaseCacheGraphs)();
  int (*rebuildAll)();
};

// Default, until InitializeLibrary installs the fonts' steps: there are no
// fonts to start, end, release or rebuild, setting the default size does
// nothing, and the default settings read as -1.
void InstallFontLifecycleHooks(const FontLifecycleHooks& hooks);
const FontLifecycleHooks& Fonts();
