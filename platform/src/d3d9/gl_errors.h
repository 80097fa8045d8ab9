// OpenGL's error flags, read where a call may have run out of memory.
#pragma once

#include "d3d9/gl_core.h"

namespace wqplat {

// Clears every error flag raised since the last read; whether one of them
// said that the driver ran out of memory.
bool TakeGlOutOfMemory();

}  // namespace wqplat
