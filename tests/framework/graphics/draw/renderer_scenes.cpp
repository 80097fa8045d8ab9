#include "framework/graphics/draw/renderer_scenes.h"

#include <cstdint>
#include <cstdio>

#include "WqLib.h"
#include "framework/graphics/draw_fixture.h"

namespace wqtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

const char* const kDrawNames[] = {"Graph",
                                  "StretchedWhole",
                                  "StretchedFraction",
                                  "StretchedFloat",
                                  "Turned",
                                  "RotatedNone",
                                  "RotatedQuarter",
                                  "RotatedHalf",
                                  "RotatedMirrored",
                                  "RotatedThreeQuarters",
                                  "RotatedMirroredQuarter",
                                  "RotatedMirroredThreeQuarters",
                                  "RotatedFree",
                                  "RotatedFloatCentre",
                                  "QuadParallelogram",
                                  "QuadTrapezoid",
                                  "Rect",
                                  "RectTurned",
                                  "RectStretched",
                                  "CircleFilled",
                                  "CircleOutline",
                                  "TextPlain",
                                  "TextAntialiased",
                                  "TextEdged",
                                  "TextAntialiasedEdged"};
static_assert(std::size(kDrawNames) == static_cast<std::size_t>(DrawKind::kCount));

// A mid-range background, so that every blend mode shows on it.
std::uint32_t Background(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(100 + x * 3) << 16 | static_cast<std::uint32_t>(180 - y * 3) << 8 |
         static_cast<std::uint32_t>(60 + (x + y) * 2);
}

// A colour of its own for every texel, never black. The alpha graph's
// columns run from fully transparent on the left through two partial
// bands to opaque on the right; the keyed graph keys out (black) blocks of
// at least three pixels, so that a one-pixel shift cannot hide them.
std::uint32_t Texel(int x, int y) {
  return static_cast<std::uint32_t>(40 + x * 16) << 16 | static_cast<std::uint32_t>(60 + y * 20) << 8 |
         static_cast<std::uint32_t>(200 - (x + y) * 8);
}
std::uint32_t AlphaTexel(int x, int y, int width) {
  const std::uint32_t alpha = x < 3 ? 0 : x >= width - 3 ? 255 : y % 4 < 2 ? 96 : 200;
  return alpha << 24 | Texel(x, y);
}
std::uint32_t KeyedTexel(int x, int y, int width, int height) {
  const bool keyed = (x < 3 && y < 4) || (x >= width - 4 && y >= height - 3);
  return keyed ? 0u : Texel(x, y);
}

// A blend graph of the graph's size that lets its right half through.
int MakeBlendGraph(bool oddSize) {
  const int w = oddSize ? 13 : 12;
  return MakeGraphOfPixels(w, oddSize ? 9 : 8, true, [w](int x, int) { return x < w / 2 ? 0x00FFFFFFu : 0xFFFFFFFFu; });
}

// Where a scene draws its graph or text in its cell.
constexpr int kDrawInset = 8;

// A blend graph of the graph's size whose weights climb from 5 to 249, a
// step of 19 from one column to the next and of 2 from one row to the next,
// so that each soft edge falls across several columns.
int MakeGradedBlendGraph(bool oddSize) {
  return MakeGraphOfPixels(oddSize ? 13 : 12, oddSize ? 9 : 8, true, [](int x, int y) {
    return static_cast<std::uint32_t>(x * 19 + y * 2 + 5) << 24 | 0xFFFFFFu;
  });
}

// The soft borders the scenes spread over: the slopes the weights climb by
// (256 over the range plus one) are 1, 2 and 4, between them, and one
// steeper than the device's ramp follows.
struct SoftBorderSetting {
  int param, range;
};
constexpr SoftBorderSetting kSoftBorders[] = {{128, 255}, {64, 255}, {192, 127}, {128, 63},
                                              {100, 200}, {150, 90}, {128, 20}};

int CreateScreenFont(int fontType) { return CreateFontToHandle(nullptr, 12, -1, fontType, -1, -1, 0, -1, -1); }

void DrawKindInCell(const Scene& s, const SceneGraphs& g, int left, int top) {
  const int graph = g.graph[s.kind == GraphKind::kAlpha ? 0 : 1][s.oddSize ? 1 : 0];
  const int w = s.oddSize ? 13 : 12, h = s.oddSize ? 9 : 8;
  const int x = left + kDrawInset, y = top + kDrawInset, cx = left + 20, cy = top + 20;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const std::uint32_t textColour = MakeColor(255, 200, 40), edgeColour = MakeColor(0, 0, 255);
  const int trans = s.trans ? 1 : 0;
  switch (s.draw) {
    case DrawKind::kGraph: DrawGraph(x, y, graph, trans); break;
    case DrawKind::kStretchedWhole: DrawGraphStretched(x, y, x + 2 * w, y + 2 * h, graph, trans); break;
    case DrawKind::kStretchedFraction: DrawGraphStretched(x, y, x + w * 3 / 2, y + h * 3 / 2, graph, trans); break;
    case DrawKind::kStretchedFloat:
      DrawGraphStretchedF(fx + 0.25f, fy + 0.25f, fx + 0.25f + w * 1.5f, fy + 0.25f + h * 1.5f, graph, trans);
      break;
    case DrawKind::kTurned: DrawGraphTurned(x, y, graph, trans); break;
    case DrawKind::kRotatedNone: DrawGraphRotated(cx, cy, 1.0, 0.0, graph, trans, 0); break;
    case DrawKind::kRotatedQuarter: DrawGraphRotated(cx, cy, 1.0, kPi / 2, graph, trans, 0); break;
    case DrawKind::kRotatedHalf: DrawGraphRotated(cx, cy, 1.0, kPi, graph, trans, 0); break;
    case DrawKind::kRotatedMirrored: DrawGraphRotated(cx, cy, 1.0, 0.0, graph, trans, 1); break;
    case DrawKind::kRotatedThreeQuarters: DrawGraphRotated(cx, cy, 1.0, kPi * 1.5, graph, trans, 0); break;
    case DrawKind::kRotatedMirroredQuarter: DrawGraphRotated(cx, cy, 1.0, kPi / 2, graph, trans, 1); break;
    case DrawKind::kRotatedMirroredThreeQuarters: DrawGraphRotated(cx, cy, 1.0, kPi * 1.5, graph, trans, 1); break;
    case DrawKind::kRotatedFree: DrawGraphRotated(cx, cy, 1.25, 0.6, graph, trans, 0); break;
    case DrawKind::kRotatedFloatCentre:
      DrawGraphRotatedF(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f, 1.0, 0.0, graph, trans, 0);
      break;
    case DrawKind::kQuadParallelogram:
      DrawGraphQuadF(fx - 2, fy - 2, fx + 18, fy + 2, fx + 22, fy + 22, fx + 2, fy + 18, graph, trans);
      break;
    case DrawKind::kQuadTrapezoid:
      DrawGraphQuadF(fx, fy - 2, fx + 18, fy - 2, fx + 24, fy + 22, fx - 6, fy + 22, graph, trans);
      break;
    case DrawKind::kRect: DrawGraphRect(x, y, 2, 1, w - 4, h - 3, graph, trans, 0); break;
    case DrawKind::kRectTurned: DrawGraphRect(x, y, 2, 1, w - 4, h - 3, graph, trans, 1); break;
    case DrawKind::kRectStretched:
      DrawGraphRectStretchedF(fx, fy, fx + 2 * (w - 4), fy + 2 * (h - 3), 2, 1, w - 4, h - 3, graph, trans);
      break;
    case DrawKind::kCircleFilled: DrawCircleShape(cx, cy, 9, static_cast<int>(MakeColor(240, 90, 30)), 1); break;
    case DrawKind::kCircleOutline: DrawCircleShape(cx, cy, 9, static_cast<int>(MakeColor(240, 90, 30)), 0); break;
    case DrawKind::kTextPlain: DrawTextWithFont(x, y, "Ag", textColour, GetDefaultFont(), edgeColour, 0); break;
    case DrawKind::kTextAntialiased: DrawTextWithFont(x, y, "Ag", textColour, g.antialiasedFont, edgeColour, 0); break;
    case DrawKind::kTextEdged: DrawTextWithFont(x, y, "Ag", textColour, g.edgedFont, edgeColour, 0); break;
    case DrawKind::kTextAntialiasedEdged:
      DrawTextWithFont(x, y, "Ag", textColour, g.antialiasedEdgedFont, edgeColour, 0);
      break;
    case DrawKind::kCount: break;
  }
}

}  // namespace

std::uint32_t CellBackground(int x, int y) { return Background(x, y) & 0xFFFFFF; }

bool DrawsGraph(DrawKind draw) { return draw < DrawKind::kCircleFilled; }
bool DrawsText(DrawKind draw) { return draw >= DrawKind::kTextPlain && draw < DrawKind::kCount; }
bool DrawsCircle(DrawKind draw) { return draw == DrawKind::kCircleFilled || draw == DrawKind::kCircleOutline; }
bool TurnsByWholeQuarters(DrawKind draw) {
  return draw >= DrawKind::kRotatedQuarter && draw <= DrawKind::kRotatedMirroredThreeQuarters;
}

std::string Describe(const Scene& s) {
  static const char* const kTints[] = {"white", "tinted", "black"};
  char border[48] = "";
  if (s.blendGraph) std::snprintf(border, sizeof border, " (border %d, range %d)", s.borderParam, s.borderRange);
  char text[200];
  std::snprintf(text, sizeof text, "%s mode %d param %d, %s, trans %d, %s %s%s%s%s",
                kDrawNames[static_cast<int>(s.draw)], s.mode, s.param, kTints[static_cast<int>(s.tint)],
                s.trans ? 1 : 0, s.kind == GraphKind::kAlpha ? "alpha" : "keyed", s.oddSize ? "13x9" : "12x8",
                s.blendDeleted ? ", blend graph deleted"
                : s.blendGraph ? ", blend graph"
                               : "",
                border, s.clipped ? ", clipped" : "");
  return text;
}

// Every draw in every blend mode at three parameters, each with the four
// pairs of transparent flag and graph kind; the other axes are spread over
// these by a mixing of the scene's number, so that every value of each
// meets every draw and mode.
std::vector<Scene> GenerateScenes() {
  std::vector<Scene> scenes;
  std::uint32_t counter = 0;
  for (int d = 0; d < static_cast<int>(DrawKind::kCount); ++d) {
    for (int mode = 0; mode < 15; ++mode) {
      for (const int param : {0, 128, 255}) {
        for (int pair = 0; pair < 4; ++pair) {
          const std::uint32_t mix = (++counter * 2654435761u) >> 8;
          const std::uint32_t tint = mix % 6;
          scenes.push_back(Scene{static_cast<DrawKind>(d), mode, param,
                                 tint < 3   ? Tint::kWhite
                                 : tint < 5 ? Tint::kColoured
                                            : Tint::kBlack,
                                 (pair & 1) != 0, pair < 2 ? GraphKind::kAlpha : GraphKind::kKeyed, (mix >> 4) % 2 == 0,
                                 (mix >> 6) % 12 == 0 || (mix >> 6) % 12 == 8, (mix >> 6) % 12 == 4,
                                 (mix >> 9) % 3 == 0});
          // As many scenes again take a blend graph with a soft border.
          if ((mix >> 6) % 12 == 2 || (mix >> 6) % 12 == 10) {
            const SoftBorderSetting soft = kSoftBorders[(mix >> 11) % std::size(kSoftBorders)];
            scenes.back().blendGraph = true;
            scenes.back().borderParam = soft.param;
            scenes.back().borderRange = soft.range;
          }
        }
      }
    }
  }
  return scenes;
}

SceneGraphs MakeSceneGraphs() {
  SceneGraphs g{};
  g.background = MakeGraphOfPixels(kCellWidth, kCellHeight, false, Background);
  for (int odd = 0; odd < 2; ++odd) {
    const int w = odd ? 13 : 12, h = odd ? 9 : 8;
    g.graph[0][odd] = MakeGraphOfPixels(w, h, true, [w](int x, int y) { return AlphaTexel(x, y, w); });
    g.graph[1][odd] = MakeGraphOfPixels(w, h, false, [w, h](int x, int y) { return KeyedTexel(x, y, w, h); });
    g.blend[odd] = MakeBlendGraph(odd != 0);
    g.gradedBlend[odd] = MakeGradedBlendGraph(odd != 0);
  }
  g.antialiasedFont = CreateScreenFont(2);
  g.edgedFont = CreateScreenFont(1);
  g.antialiasedEdgedFont = CreateScreenFont(3);
  EXPECT_GE(g.antialiasedFont, 0);
  EXPECT_GE(g.edgedFont, 0);
  EXPECT_GE(g.antialiasedEdgedFont, 0);
  return g;
}

void DrawScene(const Scene& s, const SceneGraphs& g, int left, int top) {
  SetDrawArea(left, top, left + kCellWidth, top + kCellHeight);
  DrawGraph(left, top, g.background, 0);
  if (s.clipped) SetDrawArea(left + 11, top + 11, left + kCellWidth - 8, top + kCellHeight - 10);
  if (s.tint == Tint::kColoured) SetDrawBrightness(220, 140, 90);
  if (s.tint == Tint::kBlack) SetDrawBrightness(0, 0, 0);
  if (s.blendGraph)
    SetBlendGraph((SoftBorder(s) ? g.gradedBlend : g.blend)[s.oddSize ? 1 : 0], s.borderParam, s.borderRange);
  if (s.blendDeleted) {
    const int blend = MakeBlendGraph(s.oddSize);
    SetBlendGraph(blend, s.borderParam, s.borderRange);
    DeleteGraph(blend);
  }
  SetBlendMode(s.mode, s.param);
  DrawKindInCell(s, g, left, top);
  SetBlendMode(0, 255);
  SetBlendGraph(-1, 0, 0);
  SetDrawBrightness(255, 255, 255);
}

// The software screen composes a pixel's glyph and edge into one colour
// between the two by the glyph's share: red alone where the glyph covers
// all of it, green alone on the bare edge, both where a glyph covering part
// of the pixel lies over edge.
void DrawTextCoverReference(const SceneGraphs& g, int left, int top) {
  DrawTextWithFont(left + kDrawInset, top + kDrawInset, "Ag", MakeColor(255, 0, 0), g.antialiasedEdgedFont,
                   MakeColor(0, 255, 0), 0);
}

TextCover CoverOf(std::uint32_t referencePixel) {
  const std::uint32_t red = referencePixel >> 16 & 0xFF, green = referencePixel >> 8 & 0xFF;
  if (green == 0) return red == 0 ? TextCover::kNone : TextCover::kGlyph;
  return red == 0 ? TextCover::kEdge : TextCover::kPartialGlyphOverEdge;
}

}  // namespace wqtest
