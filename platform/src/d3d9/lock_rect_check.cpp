// Which rectangles a surface lets LockRect lock.
#include "d3d9/lock_rect_check.h"

namespace wqplat {

bool ResolveLockRect(const Surface& surface, const RECT* rect, RECT* area) {
  if (!ResolveRect(surface, rect, area)) return false;
  // A YUV rectangle keeps whole chroma blocks: pairs of columns, and pairs
  // of rows in YV12, whose chroma rows serve two luma rows.
  if (surface.format().kind == FormatKind::kYuv) {
    const bool rows_paired = surface.format().format != D_D3DFMT_YV12 || (area->top % 2 == 0 && area->bottom % 2 == 0);
    return area->left % 2 == 0 && area->right % 2 == 0 && rows_paired;
  }
  // A compressed surface in video memory locks whole blocks: an edge may
  // only fall between blocks, or on the surface's own right or bottom edge.
  // The pools kept in system memory take any rectangle inside the surface
  // and point at the block that holds its corner; their uploads go in
  // whole block rows whatever was locked.
  if (surface.format().kind != FormatKind::kBlock || surface.desc().Pool != D_D3DPOOL_DEFAULT) return true;
  constexpr LONG kBlock = 4;
  auto cuts = [](LONG edge, LONG end) { return edge % kBlock != 0 && edge != end; };
  return area->left % kBlock == 0 && area->top % kBlock == 0 && !cuts(area->right, surface.width()) &&
         !cuts(area->bottom, surface.height());
}

}  // namespace wqplat
