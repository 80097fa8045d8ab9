// Which rectangles a surface lets LockRect lock.
#include "d3d9/lock_rect_check.h"

namespace wqplat {

bool ResolveLockRect(const Surface& surface, const RECT* rect, RECT* area) {
  if (!ResolveRect(surface, rect, area)) return false;
  // Compressed rows are uploaded whole blocks at a time: an edge may only
  // fall between blocks, or on the surface's own right or bottom edge.
  // Scratch surfaces are never uploaded and take any rectangle.
  if (surface.format().kind != FormatKind::kBlock || surface.desc().Pool == D_D3DPOOL_SCRATCH) return true;
  constexpr LONG kBlock = 4;
  auto cuts = [](LONG edge, LONG end) { return edge % kBlock != 0 && edge != end; };
  return area->left % kBlock == 0 && area->top % kBlock == 0 && !cuts(area->right, surface.width()) &&
         !cuts(area->bottom, surface.height());
}

}  // namespace wqplat
