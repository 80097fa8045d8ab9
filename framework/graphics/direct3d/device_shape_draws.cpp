// The untextured shapes of the Direct3D path: the filled box (through the
// vertex batch) and the circle (lines or points drawn straight from a
// small local array).
#include <cstring>

#include "WqLib.h"
#include "core/base/math_utils.h"
#include "core/base/tracked_allocator.h"
#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_quad_batch.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"

namespace {

// The screen-format colour tinted by the batch's vertex colour, with the
// vertex colour's alpha.
DWORD ShapeColor(int color) {
  // Each channel is scaled by the matching byte of the vertex colour over 255. Red 200 with a
  // vertex red of 128 gives 200 * 128 / 255 = 100.
  std::uint32_t red = 0, green = 0, blue = 0;
  UnpackColor(static_cast<std::uint32_t>(color), &red, &green, &blue);
  const DWORD vertex = Batch().vertexColor;
  red = red * (vertex >> 16 & 0xFF) / 255;
  green = green * (vertex >> 8 & 0xFF) / 255;
  blue = blue * (vertex & 0xFF) / 255;
  return (vertex & 0xFF000000u) | red << 16 | green << 8 | blue;
}

// Matches the XYZRHW | DIFFUSE layout. The assert guards the 20-byte stride passed to
// DrawPrimitiveUP.
struct CircleVertex {
  float x, y, z, rhw;
  DWORD color;
};
static_assert(sizeof(CircleVertex) == 20);

// Collects vertices and draws them `perDraw` at a time as one primitive.
class CircleVertices {
 public:
  // perDraw must not exceed the 40-vertex array. The fill uses 20 and the outline uses 40.
  CircleVertices(D_D3DPRIMITIVETYPE primitive, int perDraw, DWORD color)
      : primitive_(primitive), perDraw_(perDraw), color_(color) {}
  void Add(int x, int y) {
    vertices_[count_++] = {static_cast<float>(x), static_cast<float>(y), kDraw2DDepth, 1.0f, color_};
    if (count_ == perDraw_) Draw();
  }
  void Draw() {
    if (count_ == 0) return;
    // A line list takes two vertices per line, so 20 vertices draw 10 lines. A point list draws
    // one point per vertex.
    const UINT primitives = static_cast<UINT>(primitive_ == D_D3DPT_LINELIST ? count_ / 2 : count_);
    Device()->DrawPrimitiveUP(primitive_, primitives, vertices_, sizeof(CircleVertex));
    count_ = 0;
  }

 private:
  D_D3DPRIMITIVETYPE primitive_;
  int perDraw_;
  DWORD color_;
  int count_ = 0;
  CircleVertex vertices_[40];
};

// One row of a filled circle, drawn once per row.
void FillRow(CircleVertices* lines, std::uint8_t* rowsDone, int row, int x0, int x1) {
  // rowsDone marks rows already drawn, because the mirrored calls reach some rows more than once.
  // x is clipped to left .. right - 1.
  if (row < DrawArea.top || row >= DrawArea.bottom || rowsDone[row]) return;
  if (x1 < DrawArea.left || x0 > DrawArea.right - 1) return;
  if (x0 < DrawArea.left) x0 = DrawArea.left;
  if (x1 > DrawArea.right - 1) x1 = DrawArea.right - 1;
  lines->Add(x0, row);
  // The end vertex is one past x1 so the line also covers x1.
  lines->Add(x1 + 1, row);
  rowsDone[row] = 1;
}

void Plot(CircleVertices* points, int px, int py) {
  if (px >= 0 && px <= DrawArea.right && py >= DrawArea.top && py <= DrawArea.bottom) points->Add(px, py);
}

// The midpoint circle: calls step(x, y) for each step from (0, r).
template <typename Step>
void WalkCircle(int r, Step step) {
  // For r = 3, d starts at -3 and the steps are (0,3), (1,3) and (2,2). At x = 3, y has fallen to
  // 1 and the walk stops.
  int x = 0, y = r, d = 3 - 2 * r;
  while (x <= y) {
    step(x, y);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

}  // namespace

int G_D3D_DrawBox(int left, int top, int right, int bottom, int color) {
  if (!DeviceReadyToDraw()) return -1;
  // Corners may come in either order, so the rectangle is normalised before it is clipped to
  // DrawArea.
  RECT box{left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
           top < bottom ? bottom : top};
  ClipRect(&box, &DrawArea);
  if (box.left == box.right || box.top == box.bottom) return 0;
  BeginDeviceScene();
  // A bound texture is dropped so the box is drawn untextured.
  if (DeviceCache().texture) SetPendingTexture(nullptr);
  SetupDeviceDrawState(nullptr, nullptr, kDrawStateTint);
  const DWORD vertexColor = ShapeColor(color);
  const float l = static_cast<float>(box.left), t = static_cast<float>(box.top);
  const float r = static_cast<float>(box.right), b = static_cast<float>(box.bottom);
  const QuadCorner corners[4] = {{l, t, 0, 0, 0, 0}, {r, t, 0, 0, 0, 0}, {l, b, 0, 0, 0, 0}, {r, b, 0, 0, 0, 0}};
  // The quad joins the vertex batch and is drawn at the batch's next flush.
  AppendBatchQuad(corners, vertexColor);
  return 0;
}

int G_D3D_DrawCircle(int x, int y, int r, int color, int fill) {
  // The circle is drawn straight to the device, so earlier batched quads are flushed first to keep
  // the draw order.
  FlushVertexBatch();
  if (!DeviceReadyToDraw()) return -1;
  BeginDeviceScene();
  SetupDeviceDrawState(nullptr, nullptr, kDrawStateTint);
  const DWORD vertexColor = ShapeColor(color);
  DeviceStateCache& cache = DeviceCache();
  const DWORD fvf = D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE;
  if (cache.fvf != fvf) {
    Device()->SetFVF(fvf);
    cache.fvf = fvf;
  }
  if (fill) {
    // One flag per row up to DrawArea.bottom, at least one. FillRow only indexes rows below
    // bottom.
    const int rows = DrawArea.bottom > 0 ? DrawArea.bottom : 1;
    auto* rowsDone = static_cast<std::uint8_t*>(TrackedAlloc(static_cast<std::size_t>(rows), __FILE__, __LINE__));
    // A failed allocation is logged and the call still returns 0.
    if (!rowsDone) {
      LogWrite("メモリの確保に失敗しました in G_D3D_DrawCircle");
      return 0;
    }
    std::memset(rowsDone, 0, static_cast<std::size_t>(rows));
    CircleVertices lines(D_D3DPT_LINELIST, 20, vertexColor);
    // Each step fills the four rows its eighth-circle points lie on, spanning between mirrored
    // points.
    WalkCircle(r, [&](int dx, int dy) {
      FillRow(&lines, rowsDone, y + dy, x - dx, x + dx);
      FillRow(&lines, rowsDone, y - dy, x - dx, x + dx);
      FillRow(&lines, rowsDone, y + dx, x - dy, x + dy);
      FillRow(&lines, rowsDone, y - dx, x - dy, x + dy);
    });
    lines.Draw();
    TrackedFree(rowsDone);
    return 0;
  }
  CircleVertices points(D_D3DPT_POINTLIST, 40, vertexColor);
  WalkCircle(r, [&](int dx, int dy) {
    // These are the eight mirrored points of one step. Where dx is 0 or equals dy, some coincide
    // and are plotted twice.
    const int offsets[8][2] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}, {dy, dx}, {-dy, dx}, {dy, -dx}, {-dy, -dx}};
    for (const auto& offset : offsets) Plot(&points, x + offset[0], y + offset[1]);
  });
  points.Draw();
  return 0;
}
