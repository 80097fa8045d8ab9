// Where drawing goes: the back or front screen, or a drawable graph.
#pragma once

#include "WqLib.h"
#include "graphics/screen_targets.h"
#include "platform/windows.h"

int GetDrawArea(RECT* area);
// The front screen presents itself on this timer while it is the target.
void FrontScreenFlipTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
inline constexpr UINT_PTR kFrontScreenTimerId = 32767;
inline constexpr UINT kFrontScreenTimerMs = 32;
