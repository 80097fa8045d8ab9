// The scenes of the comparison of the two renderers: one public draw with
// its render state, generated as a sampled cross product of the draws, the
// blend modes and parameters, the brightness, the transparent flag, the
// graph's kind and size, a blend graph and a clipped area. Each scene
// draws into a cell of its own over a background, so that one frame holds
// hundreds of scenes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wqtest {

enum class DrawKind {
  kGraph,
  kStretchedWhole,     // twice the size, whole pixels
  kStretchedFraction,  // one and a half times, whole-pixel corners
  kStretchedFloat,     // one and a half times, corners between pixels
  kTurned,             // DrawGraphTurned
  kRotatedNone,        // angle 0
  kRotatedQuarter,     // a quarter turn about a whole-pixel centre
  kRotatedHalf,        // a half turn
  kRotatedMirrored,    // turn flag, no angle
  kRotatedThreeQuarters,
  kRotatedMirroredQuarter,
  kRotatedMirroredThreeQuarters,
  kRotatedFree,         // any angle, scaled
  kRotatedFloatCentre,  // DrawGraphRotatedF about a centre between pixels
  kQuadParallelogram,
  kQuadTrapezoid,
  kRect,
  kRectTurned,
  kRectStretched,
  kCircleFilled,
  kCircleOutline,
  kTextPlain,
  kTextAntialiased,
  kTextEdged,
  kTextAntialiasedEdged,
  kCount
};

enum class GraphKind { kAlpha, kKeyed };
enum class Tint { kWhite, kColoured, kBlack };

struct Scene {
  DrawKind draw;
  int mode, param;
  Tint tint;
  bool trans;
  GraphKind kind;
  bool oddSize;  // 13 x 9, else 12 x 8
  bool blendGraph;
  bool blendDeleted;  // the blend graph deleted while set, before the draw
  bool clipped;
  // The blend graph's border: a range above 1 gives a soft edge, drawn over
  // the graded blend graph so that the ramp shows.
  int borderParam = 128, borderRange = 0;
};

bool DrawsGraph(DrawKind draw);
bool DrawsText(DrawKind draw);
bool DrawsCircle(DrawKind draw);
bool TurnsByWholeQuarters(DrawKind draw);
std::string Describe(const Scene& scene);

// Every scene of the comparison, in a fixed order.
std::vector<Scene> GenerateScenes();

// The background a cell shows where nothing is drawn (0x00RRGGBB).
std::uint32_t CellBackground(int x, int y);

// Cells: each scene draws inside its own cell of the frame.
inline constexpr int kCellWidth = 42;
inline constexpr int kCellHeight = 41;
inline constexpr int kCellsAcross = 21;
inline constexpr int kCellsDown = 20;

// Whether the scene's blend graph has a soft edge: then its weights ramp up
// over the border range, else they jump at the border parameter.
inline bool SoftBorder(const Scene& scene) { return scene.borderRange > 1; }

// The handles one renderer's session draws with.
struct SceneGraphs {
  int background;
  int graph[2][2];     // [kind][odd size]
  int blend[2];        // [odd size]
  int gradedBlend[2];  // [odd size]: weights graded over the whole range
  int antialiasedFont, edgedFont, antialiasedEdgedFont;
};

// Makes the graphs and fonts of a session (on the renderer started).
SceneGraphs MakeSceneGraphs();
// Draws the scene's background and the scene in the cell whose top-left is
// (left, top), and leaves the render state as it found it.
void DrawScene(const Scene& scene, const SceneGraphs& graphs, int left, int top);

// What the anti-aliased edged text of the scenes covers at a pixel of its
// cell: nothing, edge alone, a glyph covering part of the pixel over its
// edge, or the rest of the glyph.
enum class TextCover { kNone, kEdge, kPartialGlyphOverEdge, kGlyph };
// Draws, onto black on the software screen, the scenes' anti-aliased edged
// text in the cell at (left, top) with a red glyph and a green edge, from
// which CoverOf reads each pixel's cover.
void DrawTextCoverReference(const SceneGraphs& graphs, int left, int top);
TextCover CoverOf(std::uint32_t referencePixel);

}  // namespace wqtest
