// The font system's steps that the screen's start-up, shutdown, mode change
// and device rebuild take. Declared here for the screen below the fonts;
// the text room defines them.
#pragma once

// Zeroes the handle table, sets the default settings and makes the
// default font (graphics start-up); 0.
int StartFontSystem();
// Deletes every font (graphics shutdown).
void EndFontSystem();
// Stores the default size (-1: 16) and thickness (-1: 6) and brings the
// default font up to date; the face is not used. 0.
int SetDefaultFontSize(const char* face, int size, int thickness);
// Deletes the fonts' cache graphs while their device still exists (before
// a device rebuild); RebuildAllFonts makes them again.
void ReleaseFontCacheGraphs();
// Makes every font again under its own handle (device rebuild); 0.
int RebuildAllFonts();
// The default settings' size and thickness, to keep across a restart.
void GetDefaultFontSettings(int* size, int* thickness);
