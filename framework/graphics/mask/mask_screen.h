// The mask screen: the buffers for limiting drawing to the pixels a
// one-byte-per-pixel mask allows. Nothing in the library creates or fills
// a mask, so a mask never takes effect: draws are never redirected or
// restored, and the begin and end hooks only count their nesting.
#pragma once

#include "WqLib.h"
#include "platform/windows.h"

inline constexpr int kMaskHandleKind = 0x28000000;
inline constexpr int kMaskSlotCount = 512;

// DeleteMask, DeleteAllMasks, CreateMaskScreen, DeleteMaskScreen,
// EnableMaskScreen and IsMaskScreenEnabled are public (WqLib.h).

// The hooks of a masked draw, with its destination rectangle.
void BeginMaskDraw(RECT rect);
void EndMaskDraw(RECT rect);
int GetMaskDrawNesting();
// After a device rebuild, and before a device reset or at shutdown.
int RestoreMaskScreen();
int ReleaseMaskScreen();
