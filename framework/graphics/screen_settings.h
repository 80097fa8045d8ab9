// The screen settings every graphics room reads: size, colour bits, refresh
// rate and 320 x 240 emulation, the screen's pixel format, and the default
// of the vertical-blank wait. The screen room owns and changes them.
#pragma once

#include "image/color_format.h"

struct ScreenSettings {
  int width;  // 0 until set; start-up turns 0 into 640 x 480 x 16
  int height;
  int colorBits;
  int refreshRate;  // 0: any
  int emulate320x240Auto;
  int emulate320x240;
};

ScreenSettings& Screen();
inline bool Emulating320x240() { return Screen().emulate320x240Auto || Screen().emulate320x240; }

// The MEMIMG colour type of the screen's colour bits.
int ScreenMemImgColorType();
// The screen's pixel format on the renderer in use.
const ColorFormat* GetScreenColorFormat();
// Makes the vertical-blank wait its default again (the draw-state reset).
void ApplyDefaultWaitVSync();
