// Clearing the draw target to the window's background colour, ignoring the
// draw area, blend mode and brightness.
#include "WqLib.h"
#include "graphics/color_values.h"
#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/screen/present_screen.h"
#include "graphics/screen/screen_memimg.h"
#include "graphics/screen/screen_mode.h"

namespace {

void ClearDevice(const RECT* rect) {
  GraphicsState& g = Graphics();
  FlushVertexBatch();
  EndDeviceScene();
  // The device scene is ended and the viewport widened to the whole draw target, so Clear is not
  // limited to the draw area; the viewport is set back to the draw area at the end.
  SetViewportRect(0, 0, DrawTargetSize[0], DrawTargetSize[1]);
  D_D3DRECT area{};
  if (rect) area = D_D3DRECT{rect->left, rect->top, rect->right, rect->bottom};
  const DWORD count = rect ? 1 : 0;
  const D_D3DRECT* rects = rect ? &area : nullptr;
  g.device->Clear(count, rects, D_D3DCLEAR_TARGET, GetScreenBackgroundColor(), 1.0f, 0);
  // The depth buffer is cleared to 1.0 over the same area only when a depth surface exists.
  if (g.depthSurface) g.device->Clear(count, rects, D_D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  SetViewportRect(DrawArea.left, DrawArea.top, DrawArea.right, DrawArea.bottom);
}

}  // namespace

int ClearDrawTarget(const int* rect) {
  RECT area{};
  const RECT* clear = nullptr;
  // A negative left or top means the whole target, e.g. {-1, 0, 100, 100} clears everything;
  // otherwise the four values are left, top, right, bottom.
  if (rect && rect[0] >= 0 && rect[1] >= 0) {
    area = RECT{rect[0], rect[1], rect[2], rect[3]};
    clear = &area;
  }
  if (HardwareRendererInUse()) {
    // When there is no device, or it is lost, nothing is cleared, yet 0 is still returned.
    if (Device() && !Graphics().deviceLost) ClearDevice(clear);
    return 0;
  }
  // Without hardware, the selected memory image is filled, or the screen's image when none is
  // selected, with the background encoded in that image's colour format.
  MEMIMG* target = DrawTargetMemImg ? DrawTargetMemImg : GetScreenMemImg();
  if (target) FillMemImgRect(target, clear, EncodeBackgroundColor(target->data->colorFormat));
  return 0;
}
