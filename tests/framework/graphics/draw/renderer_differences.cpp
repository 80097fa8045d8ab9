// The named leeways of the renderer comparison: which differences each rule forgives.
#include "framework/graphics/draw/renderer_differences.h"

namespace wqtest {
namespace {

// What the two renderers' integer and floating arithmetic leave between
// them on any draw: the software kernels divide by 256 where the device
// divides by 255, twice with a tint and a parameter.
constexpr int kBaseTolerance = 3;
// One level of a five-bit channel, as a 16-bit screen shows it.
constexpr int kFiveBitStep = 8;
// The most a channel of the test graphs changes from one texel to the next.
constexpr int kTexelStep = 20;

bool Blended(const Scene& s) { return s.mode != 0 || s.tint != Tint::kWhite; }
bool StretchedTurnedOrFourCorner(DrawKind d) { return d != DrawKind::kGraph && d != DrawKind::kRect; }
bool FourCorner(DrawKind d) { return d == DrawKind::kQuadParallelogram || d == DrawKind::kQuadTrapezoid; }
bool TakesNearestTexelBetweenPixels(DrawKind d) {
  return d == DrawKind::kStretchedFraction || d == DrawKind::kStretchedFloat || d == DrawKind::kRotatedFree ||
         d == DrawKind::kRotatedFloatCentre || FourCorner(d);
}
// Whether the device's blend-graph threshold and the software's weighing
// part ways. They meet in mode 0 on a keyed graph, whose texels have full
// or no weight, and at parameter 0 in the modes the parameter weighs,
// where neither draws; software multiply never reads the parameter.
bool DeviceBlendGraphThresholdDiffers(const Scene& s) {
  if (s.mode == 0) return s.kind == GraphKind::kAlpha;
  return s.param != 0 || s.mode == 4;
}
// The narrowest border range whose soft edge the device's ramp follows:
// its stages scale the blend graph's value by four at most.
constexpr int kNarrowestFollowedRange = 63;
bool DrawsNothing(int mode) { return (mode >= 5 && mode <= 9) || mode > 11; }
// Whether the text is alpha-blended at full strength, the one way of
// drawing in which a layer over a layer gives what their composed pixel
// gives. Inverted text is alpha-blended too, in the inverted colours.
bool AlphaBlendedAtFullStrength(const Scene& s) {
  return s.mode == 0 || ((s.mode == 1 || s.mode == 10) && s.param == 255);
}
// How much more an edge pixel's cover may be on the device than in
// software, where the scenes' text lies beside several partly covering
// glyph pixels: a sixteenth of the full cover.
constexpr int kUnitedEdgeCoverStep = 16;

}  // namespace

Leeway LeewayOf(const Scene& s, int colourBits) {
  Leeway l;
  l.tolerance = kBaseTolerance;
  const auto rule = [&](const char* name) { l.rules.emplace_back(name); };
  if (DrawsNothing(s.mode)) {
    rule("the software kernels draw nothing in the modes from 5 to 9 and above 11");
    l.compared = false;
  }
  if (DrawsGraph(s.draw) && s.kind == GraphKind::kAlpha && !s.trans &&
      (Blended(s) || s.blendGraph || StretchedTurnedOrFourCorner(s.draw))) {
    rule(
        "the software kernels weigh a graph by its alpha without the transparent flag when blending, tinting, "
        "weighing by a blend graph, stretching, turning or drawing onto four corners, where the device draws it "
        "opaque");
    l.compared = false;
  }
  if (s.blendGraph && DrawsGraph(s.draw) && !SoftBorder(s) && DeviceBlendGraphThresholdDiffers(s)) {
    rule(
        "under a blend graph with a border range of 0 or 1 the device switches blending off and draws opaque every "
        "texel whose alpha, weighed by the blend graph and, in the blended modes, the parameter, reaches the border; "
        "the software kernels weigh each mode's own arithmetic by the blend graph's weight, multiply by it alone");
    l.compared = false;
  }
  if (s.blendGraph && DrawsGraph(s.draw) && SoftBorder(s) && s.borderRange < kNarrowestFollowedRange) {
    rule(
        "under a blend graph whose border range is below 63 the device's soft edge climbs four times as fast as "
        "the blend graph's value, where the software table climbs 256 / (range + 1) times as fast: the device "
        "need only move a threshold of the blend graph with the border parameter across the border range");
    l.compared = false;
  }
  if (s.draw == DrawKind::kQuadTrapezoid) {
    rule(
        "four corners that are no parallelogram follow perspective on the device and two affine triangles in "
        "software");
    l.compared = false;
  }
  if (s.draw == DrawKind::kTextAntialiased || s.draw == DrawKind::kTextAntialiasedEdged) {
    rule(
        "anti-aliased glyphs have sixteen levels of alpha on the device's glyph textures and sixteen integer "
        "levels in software");
    l.tolerance += 17;
  }
  if (s.draw == DrawKind::kTextAntialiasedEdged) {
    rule(
        "an anti-aliased glyph's edge pixel is covered, in the device's edge texture, by the union of the covers of "
        "the glyph pixels round it, and in software by the largest of them");
    l.edgeCoverTolerance = kUnitedEdgeCoverStep;
    if (!AlphaBlendedAtFullStrength(s)) {
      rule(
          "where an anti-aliased glyph covers part of a pixel over its edge, the device draws the edge and then the "
          "glyph as two layers and the software composes them into one pixel first: the two agree only when the "
          "text is alpha-blended at full strength");
      l.ignoreTextLayers = true;
    }
  }
  if (DrawsGraph(s.draw) && s.kind == GraphKind::kAlpha && s.mode == 4) {
    rule("multiply weighs by a graph's alpha in software; the device's multiply never reads the source alpha");
    l.compared = false;
  }
  if (s.mode == 2 || s.mode == 3) {
    rule("add and subtract work on packed pixels in software, their carry and borrow guards costing up to 3");
    l.tolerance += 3;
  }
  if (TakesNearestTexelBetweenPixels(s.draw)) {
    rule(
        "at fractional stretches and free angles each renderer takes the texel nearest its own sample point, which "
        "may be the next texel, and covers the outline's pixels by its own sample point");
    l.reach = 2;
    l.tolerance += kTexelStep;
    l.outlineMayDiffer = true;
  }
  if (DrawsCircle(s.draw)) {
    rule("the circles' axis points and end rows");
    l.ignoreCircleEdges = true;
  }
  // Mirrored quarter turns reach the software triangles too.
  if ((FourCorner(s.draw) || s.draw == DrawKind::kRotatedMirroredQuarter ||
       s.draw == DrawKind::kRotatedMirroredThreeQuarters) &&
      (s.mode != 0 || s.kind == GraphKind::kAlpha || SoftBorder(s))) {
    rule("a translucent four-corner draw blends the diagonal its two software triangles share twice");
    l.ignoreQuadDiagonal = true;
  }
  if (colourBits == 16) {
    rule(
        "a 16-bit screen keeps five or six bits a channel, and each renderer rounds to them at points of its own: "
        "the device keeps a graph with a transparent colour in five bits a channel and one with alpha in four, the "
        "software screen keeps RGB565 and runs its tables, tint, multiply and packed add and subtract on the fields; "
        "each rounding costs up to one step of five bits");
    const int roundings = 1 + (DrawsCircle(s.draw) ? 0 : 1) + (s.tint != Tint::kWhite ? 1 : 0) +
                          (s.mode == 4 || s.mode == 11 ? 1 : 0) + (s.mode == 2 || s.mode == 3 ? 2 : 0);
    l.tolerance += kFiveBitStep * roundings;
  }
  // Texels land on pixel centres at whole-pixel quarter and half turns, on
  // both renderers alike: no shift is forgiven there.
  if (TurnsByWholeQuarters(s.draw)) l.reach = 0;
  return l;
}

}  // namespace wqtest
