// The public setters of the render state: they validate, clamp and store;
// the hardware renderer picks the values up at the next draw.
#include <algorithm>

#include "core/window/message_pump.h"
#include "core/window/window_system_state.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/blend_graph_binding.h"
#include "graphics/render_state.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/screen_targets.h"

namespace {

// Out-of-range values saturate: -5 gives 0 and 300 gives 255.
std::uint32_t Clamp255(int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); }

// Only the hardware renderer keeps a batch vertex colour, so each setter that changes the blend or
// brightness calls this after storing the new value.
void RefreshVertexColor() {
  if (HardwareRendererInUse()) Batch().vertexColor = GetDrawVertexColor();
}

// The viewport, scissor and viewport matrix all come from DrawArea. For example, the area 10,20 to
// 110,220 gives a matrix centred at 60,120 with a size of 100 by 200.
void ApplyDeviceDrawArea() {
  const RECT& a = DrawArea;
  const int width = a.right - a.left;
  const int height = a.bottom - a.top;
  SetViewportRect(a.left, a.top, a.right, a.bottom);
  SetDeviceScissorRect(&a);
  Matrix4 viewport;
  MatrixViewport(&viewport, a.left + width * 0.5f, a.top + height * 0.5f, static_cast<float>(width),
                 static_cast<float>(height));
  SetDrawAreaViewport(&viewport);
}

}  // namespace

std::uint32_t GetDrawVertexColor() {
  // Alpha is BlendParam while blending, or when NoBlendUsesParamAlpha is set, and 255 otherwise.
  // BlendParam 128 with brightness 0xFFFFFF gives 0x80FFFFFF.
  const std::uint32_t alpha = (BlendMode != kBlendNone || NoBlendUsesParamAlpha) ? BlendParam : 255;
  return alpha << 24 | (DrawBright & 0xFFFFFF);
}

int SetBlendMode(int mode, int param) {
  if (DrawSuspended) return 0;
  const std::uint32_t clamped = Clamp255(param);
  // The stored parameter is compared after clamping, so 300 counts as equal to a stored 255 and
  // returns without waiting for the window.
  if (BlendMode == static_cast<std::uint32_t>(mode) && BlendParam == clamped) return 0;
  if (!IsWindowActive()) MessagePump().waitWhileInactive();
  BlendMode = static_cast<std::uint32_t>(mode);
  BlendParam = clamped;
  RefreshVertexColor();
  return 0;
}

int SetDrawBrightness(int red, int green, int blue) {
  // The channels are packed as 0x00RRGGBB, matching what GetDrawVertexColor masks.
  const std::uint32_t bright = Clamp255(red) << 16 | Clamp255(green) << 8 | Clamp255(blue);
  if (bright == DrawBright) return 0;
  DrawBright = bright;
  RefreshVertexColor();
  return 0;
}

void SetDrawBrightnessPacked(std::uint32_t color) {
  // The top byte of the packed colour is dropped.
  const std::uint32_t bright = color & 0xFFFFFF;
  if (bright == DrawBright) return;
  DrawBright = bright;
  RefreshVertexColor();
}

int SetDrawMode(int mode) {
  if (DrawSuspended || DrawMode == static_cast<std::uint32_t>(mode)) return 0;
  DrawMode = static_cast<std::uint32_t>(mode);
  // Only the device needs the filter pushed, since the software path reads DrawMode itself.
  if (HardwareRendererInUse()) SetDeviceTextureFilter(mode);
  return 0;
}

int GetDrawMode() { return static_cast<int>(DrawMode); }

int SetBlendGraph(int graph, int borderParam, int borderRange) {
  if (DrawSuspended) return 0;
  if (graph == BlendGraph && static_cast<std::uint32_t>(borderParam) == BlendBorderParam &&
      static_cast<std::uint32_t>(borderRange) == BlendBorderRange)
    return 0;
  const GraphRecord* record = graph == -1 ? nullptr : FindGraphRecord(graph);
  // A graph of -1 clears the blend graph with a null record. An unknown handle returns -1 and
  // leaves every blend field unchanged.
  if (graph != -1 && record == nullptr) return -1;
  BlendGraph = graph;
  if (!IsWindowActive()) MessagePump().waitWhileInactive();
  BlendBorderParam = Clamp255(borderParam);
  BlendBorderRange = Clamp255(borderRange);
  return ApplyBlendGraph(record);
}

int SetDrawArea(int x1, int y1, int x2, int y2) {
  if (DrawSuspended) return 0;
  // The request is kept exactly as given, before it is sorted and clamped.
  DrawAreaRequest = RECT{x1, y1, x2, y2};
  int width = DrawTargetSize[0], height = DrawTargetSize[1];
  if (IsScreenId(GetDrawTarget())) GetScreenSize(&width, &height);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // SetDrawArea(700, -10, 100, 500) on a 640 by 480 target is sorted to 100,-10,700,500 and then
  // clamped to 100,0,640,480.
  DrawArea =
      RECT{std::clamp(x1, 0, width), std::clamp(y1, 0, height), std::clamp(x2, 0, width), std::clamp(y2, 0, height)};
  DrawAreaF[0] = static_cast<float>(DrawArea.left);
  DrawAreaF[1] = static_cast<float>(DrawArea.top);
  DrawAreaF[2] = static_cast<float>(DrawArea.right);
  DrawAreaF[3] = static_cast<float>(DrawArea.bottom);
  // An empty area makes every draw return 0 early, and the device is left untouched.
  if (DrawArea.left == DrawArea.right || DrawArea.top == DrawArea.bottom) {
    DrawAreaEmpty = 1;
    return 0;
  }
  DrawAreaEmpty = 0;
  if (!HardwareRendererInUse()) return 0;
  // The area is already stored when this returns -1.
  if (!Device()) return -1;
  ApplyDeviceDrawArea();
  return 0;
}
