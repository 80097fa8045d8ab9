// The drawing state the software kernels read; graphics' render state
// sets it, and its setters keep it valid.
#include "softrender/draw_state.h"

RECT DrawArea;
std::uint32_t BlendMode;
std::uint32_t BlendParam;
std::uint32_t DrawBright;
