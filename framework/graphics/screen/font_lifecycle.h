// The font system's steps that the screen's start-up, shutdown, mode change
// and device rebuild take. The fonts stand above the screen, so the system
// floor installs their steps at start-up.
#pragma once

struct FontLifecycle {
  int (*start)();  // at graphics start-up
  void (*end)();   // at graphics shutdown: every font deleted
  // The default font's size and thickness (-1: the defaults), kept across
  // a mode change.
  int (*setDefaultSize)(const char* face, int size, int thickness);
  void (*defaultSettings)(int* size, int* thickness);
  // Before a device rebuild the cache graphs go while their device exists;
  // after it every font is made again under its own handle.
  void (*releaseCacheGraphs)();
  int (*rebuildAll)();
};

// Until the fonts' steps are installed there are no fonts to start, end or
// rebuild, and the default settings read as -1.
void InstallFontLifecycle(const FontLifecycle& steps);
const FontLifecycle& Fonts();
