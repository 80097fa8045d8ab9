// The rectangles LockRect accepts: checked at its entry, before anything
// is locked.
#pragma once

#include "d3d9/surface.h"

namespace wqplat {

// The area a lock of `rect` (null: the whole surface) covers; false for a
// rectangle the surface refuses: reaching outside it, empty or inverted,
// or, for compressed surfaces in the default pool and for YUV surfaces,
// cutting through blocks.
bool ResolveLockRect(const Surface& surface, const RECT* rect, RECT* area);

}  // namespace wqplat
