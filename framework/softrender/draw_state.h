// The part of the drawing state the software kernels read: the draw area,
// blend mode and parameter, and brightness. Defined here, below graphics,
// whose render state includes it and whose setters keep it valid.
#pragma once

#include <cstdint>

#include "platform/windows.h"

inline constexpr std::uint32_t kDrawBrightWhite = 0xFFFFFF;

extern RECT DrawArea;             // right and bottom exclusive
extern std::uint32_t BlendMode;   // stored unvalidated
extern std::uint32_t BlendParam;  // 0..255
extern std::uint32_t DrawBright;  // 0x00RRGGBB
