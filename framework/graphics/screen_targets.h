// The draw targets that are screens rather than graphs, and the device
// surface drawing goes to, for the rooms below the screen that check or
// write the target. The screen room keeps and switches the target.
#pragma once

#include "platform/d3d9.h"

inline constexpr int kBackScreen = -2;
inline constexpr int kFrontScreen = -4;

inline bool IsScreenId(int target) { return target >= -5 && target <= -2; }

// The device surface drawing goes to (the target graph's, else the back
// buffer) and its format.
D_IDirect3DSurface9* DrawTargetSurface(D_D3DFORMAT* format);
