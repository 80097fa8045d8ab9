// The software draw path: each routine hands the graph's MEMIMG view, the
// draw target and the blend image to one kernel.
#include "graphics/draw/soft_draw.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/base/math_utils.h"
#include "graphics/blend_weight_image.h"
#include "graphics/render_state.h"
#include "softrender/image_blit.h"
#include "softrender/rotate_blit.h"
#include "softrender/triangle.h"

namespace {

// The graph onto four vertices with their texels: the triangles 0-1-2 and
// 1-2-3.
void DrawTexelQuad(const std::array<TriVertex, 4>& corners, GraphRecord* graph, int trans) {
  const MEMIMG* blend = BlendWeightsForDraw(&graph->view);
  MemImgDrawTriangle(DrawTargetMemImg, &graph->view, corners.data(), trans, blend, 0);
  MemImgDrawTriangle(DrawTargetMemImg, &graph->view, corners.data() + 1, trans, blend, 0);
}

// The whole quarter turns (0 to 3) a finite angle makes, or -1 for any
// other angle. The kernels and the device turn by the angle's f32 value.
// Below 2^14 radians that lies within 0.0005 radians of the angle, under
// half a pixel at the corners of a graph 1,000 pixels across, and the draw
// is the whole quarter turn still; further out it strays by more (a huge
// angle's f32 value is any turn at all, or infinity), and the angle is
// turned as its f32 value turns it.
int QuarterTurns(double angle) {
  constexpr double kWindow = 1e-5;
  constexpr double kLargestQuarterTurnAngle = 16384.0;
  if (std::fabs(angle) >= kLargestQuarterTurnAngle) return -1;
  const double quarters = angle / (std::numbers::pi / 2.0);
  const double nearest = std::round(quarters);
  if (std::fabs(quarters - nearest) * (std::numbers::pi / 2.0) > kWindow) return -1;
  return static_cast<int>(nearest) & 3;
}

}  // namespace

int SoftDrawGraph(int x, int y, GraphRecord* graph, int trans) {
  MemImgBlit(DrawTargetMemImg, &graph->view, x, y, trans, BlendWeightsForDraw(&graph->view));
  return 0;
}

int SoftDrawGraphStretched(int x1, int y1, int x2, int y2, GraphRecord* graph, int trans) {
  const RECT corners{x1, y1, x2, y2};
  MemImgStretchBlit(DrawTargetMemImg, &graph->view, &corners, trans, BlendWeightsForDraw(&graph->view));
  return 0;
}

// The rotating kernel samples each pixel at its top-left corner, so an
// axis it reads backwards lands one pixel late wherever the source's
// extent along it is even; at whole quarter turns the centre handed to it
// is moved back by that pixel, and the graph's texels land where the
// device puts them, as at an angle of 0. Mirrored half and whole turns are
// the stretched draw reversed along one axis, whose stepping puts every
// texel in place.
int SoftDrawGraphRotated(float x, float y, double scale, double angle, GraphRecord* graph, int trans, int turn) {
  int centreX = FloatToInt(x), centreY = FloatToInt(y);
  const int quarters = scale > 0.0 ? QuarterTurns(angle) : -1;
  const int w = graph->width, h = graph->height;
  if (turn != 0 && scale == 1.0 && (quarters == 0 || quarters == 2)) {
    const int left = centreX - w / 2, top = centreY - h / 2;
    return quarters == 0 ? SoftDrawGraphStretched(left + w, top, left, top + h, graph, trans)
                         : SoftDrawGraphStretched(left, top + h, left + w, top, graph, trans);
  }
  if (turn != 0 && scale == 1.0 && quarters > 0) {
    // Mirrored quarter turns, onto the turned box. The triangles give a
    // corner's own pixel the corner's texel and leave out their far row, so
    // a corner read backwards lies one pixel past the box, at the texel
    // before the first, which is skipped.
    const int left = centreX - h / 2, top = centreY - w / 2, right = left + h, bottom = top + w;
    if (quarters == 1) {
      DrawTexelQuad(
          {{{right, bottom, -1, -1}, {right, top - 1, w, -1}, {left - 1, bottom, -1, h}, {left - 1, top - 1, w, h}}},
          graph, trans);
    } else {
      DrawTexelQuad({{{left, top, 0, 0}, {left, bottom, w, 0}, {right, top, 0, h}, {right, bottom, w, h}}}, graph,
                    trans);
    }
    return 0;
  }
  if (turn == 0 && quarters > 0) {
    // Backwards: x for a quarter turn (reading the height) and a half turn
    // (the width); y for a half turn (the height) and three quarters (the
    // width).
    const int readAlongX = quarters == 1 ? h : w, readAlongY = quarters == 2 ? h : w;
    if (quarters != 3 && readAlongX % 2 == 0) --centreX;
    if (quarters != 1 && readAlongY % 2 == 0) --centreY;
  }
  MemImgRotateBlit(DrawTargetMemImg, &graph->view, centreX, centreY, static_cast<float>(angle),
                   static_cast<float>(scale), trans, turn, BlendWeightsForDraw(&graph->view));
  return 0;
}

int SoftDrawGraphQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, GraphRecord* graph, int trans) {
  const int w = graph->width, h = graph->height;
  DrawTexelQuad({{{x1, y1, 0, 0}, {x2, y2, w, 0}, {x3, y3, 0, h}, {x4, y4, w, h}}}, graph, trans);
  return 0;
}

int SoftDrawGraphQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       GraphRecord* graph, int trans) {
  return SoftDrawGraphQuad(FloatToInt(x1), FloatToInt(y1), FloatToInt(x2), FloatToInt(y2), FloatToInt(x3),
                           FloatToInt(y3), FloatToInt(x4), FloatToInt(y4), graph, trans);
}
