// Rebuilding the renderer after the device is lost (or for a mode change
// that keeps graphs).
#pragma once

int RebuildGraphicsKeepMode();
int RebuildGraphics(int width, int height, int colorBits, int refreshRate, int newMode);

// After a lost device is rebuilt the graphs need their pixels back; the
// system floor also asks whether a way is chosen before it lets a full
// screen lose activation or accepts a display change to another mode.
struct GraphRestoreHooks {
  void (*restoreGraphs)();
};

// Installs the graph restoring: the callback, or RestoreGraphsFromFiles for
// null; 0. Default, until InitializeLibrary calls it: no way is chosen, so
// IsRestoreGraphCallbackSet answers 0, and a rebuild restores the graphs
// from their files all the same.
int SetRestoreGraphCallback(void (*callback)());
const GraphRestoreHooks& GraphRestore();
int IsRestoreGraphCallbackSet();
int CallRestoreGraphCallback();
int ApplyDrawTargetState();
