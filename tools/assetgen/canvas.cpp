// Painting primitives of the procedural pictures.
#include "canvas.h"

namespace assetgen {

// Maps 0..255 channels to 0..1; alpha is already a fraction.
Color Rgb(int r, int g, int b, float alpha) { return {r / 255.0f, g / 255.0f, b / 255.0f, alpha}; }

// Linear interpolation of all four channels: t = 0 gives from and t = 1 gives to. t is not
// clamped, so values outside 0..1 extrapolate.
Color Mix(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Scales colour and keeps alpha. Brightness above 1 can push channels past 1; Bytes clamps them on
// output.
Color Scaled(const Color& color, float brightness) {
  return {color.r * brightness, color.g * brightness, color.b * brightness, color.a};
}

// Pixels are stored premultiplied: Rgb(255, 0, 0, 0.5) is kept as (0.5, 0, 0, 0.5).
Canvas::Canvas(int width, int height, Color fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height,
              Premultiplied{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a}) {}

// Coordinates are clamped, so reads past an edge return the nearest edge pixel. The result is
// straight colour, and a zero-alpha pixel returns transparent black instead of dividing by zero.
Color Canvas::At(int x, int y) const {
  const Premultiplied& p =
      pixels_[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ + std::clamp(x, 0, width_ - 1)];
  if (p.a <= 0) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// "Over" compositing in premultiplied form, with coverage scaling the colour's alpha, clamped to
// 0..1. x and y must lie inside the canvas, since the index is unchecked.
void Canvas::Blend(int x, int y, const Color& color, float coverage) {
  Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
  p.r = color.r * a + p.r * (1 - a);
  p.g = color.g * a + p.g * (1 - a);
  p.b = color.b * a + p.b * (1 - a);
  p.a = a + p.a * (1 - a);
}

// Adds colour weighted by the pixel's own alpha, so transparent pixels stay unlit and alpha never
// changes. Nothing is clamped here, so channels may exceed alpha until Bytes clamps them.
void Canvas::AddLight(int x, int y, const Color& color, float amount) {
  Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const float a = color.a * amount;
  p.r += color.r * a * p.a;
  p.g += color.g * a * p.a;
  p.b += color.b * a * p.a;
}

// Scaling all four premultiplied channels fades the pixel while its straight colour stays the
// same.
void Canvas::ScaleAlpha(int x, int y, float factor) {
  Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  p.r *= factor;
  p.g *= factor;
  p.b *= factor;
  p.a *= factor;
}

// Rows of RGBA or RGB in pixel order. With alpha, premultiplied (0.25, 0, 0, 0.5) becomes straight
// 0.5, written as lround(127.5) = 128. Without alpha the premultiplied values are written as they
// are.
std::vector<std::uint8_t> Canvas::Bytes(bool alpha) const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pixels_.size() * (alpha ? 4 : 3));
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (const Premultiplied& p : pixels_) {
    // Straight colour; without alpha the picture is taken as over black.
    const float divisor = alpha ? (p.a > 0 ? p.a : 1.0f) : 1.0f;
    bytes.push_back(byte(p.r / divisor));
    bytes.push_back(byte(p.g / divisor));
    bytes.push_back(byte(p.b / divisor));
    if (alpha) bytes.push_back(byte(p.a));
  }
  return bytes;
}

// Bounds padded by 1 pixel before and 2 after, so anti-aliased edges fall inside the box. For cx =
// 10 and halfWidth = 3, x runs from floor(7) - 1 = 6 to ceil(13) + 2 = 15.
Box BoxAround(float cx, float cy, float halfWidth, float halfHeight) {
  return {static_cast<int>(std::floor(cx - halfWidth)) - 1, static_cast<int>(std::floor(cy - halfHeight)) - 1,
          static_cast<int>(std::ceil(cx + halfWidth)) + 2, static_cast<int>(std::ceil(cy + halfHeight)) + 2};
}

// Each distance function is negative inside, zero on the outline and positive outside; Fill takes
// these distances as its shape.
float CircleDistance(float px, float py, float cx, float cy, float radius) {
  return std::hypot(px - cx, py - cy) - radius;
}

// Exact for a circle; for other ellipses the distance is approximated by scaling the normalised
// radius by the smaller radius.
float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry) {
  const float k = std::hypot((px - cx) / rx, (py - cy) / ry);
  return (k - 1.0f) * std::min(rx, ry);
}

// The point is projected onto the segment and clamped to its ends, giving a capsule. A zero-length
// segment takes t = 0, a circle around the first point.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by, float radius) {
  const float dx = bx - ax, dy = by - ay;
  const float lengthSq = dx * dx + dy * dy;
  const float t = lengthSq > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSq, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - radius;
}

// A box with corners rounded by radius: q measures how far past the inner, unrounded box the point
// lies, per axis.
float RoundedBoxDistance(float px, float py, float cx, float cy, float halfWidth, float halfHeight, float radius) {
  const float qx = std::abs(px - cx) - halfWidth + radius, qy = std::abs(py - cy) - halfHeight + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float StarDistance(float px, float py, float cx, float cy, int points, float outer, float inner, float angle) {
  // Distance to the star's outline: fold the point into one spike's sector
  // and measure against the spike's two edges.
  const float sector = 6.2831853f / points;
  // Folds the angle into 0..sector/2 with fmod and a mirror. With 5 points the sector is about
  // 1.2566, so every point is measured against one half-spike.
  float a = std::atan2(py - cy, px - cx) - angle;
  a = std::fmod(a, sector);
  if (a < 0) a += sector;
  if (a > sector / 2) a = sector - a;
  const float r = std::hypot(px - cx, py - cy);
  const float qx = r * std::cos(a), qy = r * std::sin(a);
  // The edge from the spike tip (outer, 0) to the valley (inner at half a sector).
  const float vx = inner * std::cos(sector / 2), vy = inner * std::sin(sector / 2);
  const float ex = vx - outer, ey = vy;
  const float length = std::hypot(ex, ey);
  // Cross product: negative on the centre's side of the edge.
  const float side = ((qx - outer) * ey - qy * ex) / length;
  return side;
}

void FillCircle(Canvas& canvas, float cx, float cy, float radius, const Color& color) {
  canvas.Fill(
      BoxAround(cx, cy, radius, radius), [&](float x, float y) { return CircleDistance(x, y, cx, cy, radius); },
      [&](float, float) { return color; });
}

void FillEllipse(Canvas& canvas, float cx, float cy, float rx, float ry, const Color& color) {
  canvas.Fill(
      BoxAround(cx, cy, rx, ry), [&](float x, float y) { return EllipseDistance(x, y, cx, cy, rx, ry); },
      [&](float, float) { return color; });
}

void StrokeLine(Canvas& canvas, float ax, float ay, float bx, float by, float width, const Color& color) {
  const float r = width / 2;
  // Bounds are truncated rather than floored, hence the extra pixel of padding on each side.
  const Box box{static_cast<int>(std::min(ax, bx) - r) - 2, static_cast<int>(std::min(ay, by) - r) - 2,
                static_cast<int>(std::max(ax, bx) + r) + 3, static_cast<int>(std::max(ay, by) + r) + 3};
  canvas.Fill(
      box, [&](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by, r); },
      [&](float, float) { return color; });
}

void StrokeRing(Canvas& canvas, float cx, float cy, float radius, float width, const Color& color) {
  const float outer = radius + width / 2;
  // The absolute distance to the circle, minus half the width, is a band of that width centred on
  // radius.
  canvas.Fill(
      BoxAround(cx, cy, outer, outer),
      [&](float x, float y) { return std::abs(CircleDistance(x, y, cx, cy, radius)) - width / 2; },
      [&](float, float) { return color; });
}

// Hermite 3t^2 - 2t^3 on t clamped to 0..1: t = 0.5 gives 0.5.
float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

namespace {
// 1 at the centre and 0 from radius outward, squared for a softer edge: at half the radius,
// Smoothstep is 0.5, so t is 0.5 and the result 0.25.
float Falloff(float x, float y, float cx, float cy, float radius) {
  const float t = 1.0f - Smoothstep(0.0f, radius, std::hypot(x - cx, y - cy));
  return t * t;
}
}  // namespace

// Blends the colour in with Falloff as coverage, skipping pixels where it is zero, so transparent
// areas gain alpha.
void Glow(Canvas& canvas, float cx, float cy, float radius, const Color& color) {
  canvas.ForEachPixel(BoxAround(cx, cy, radius, radius), [&](int x, int y, float px, float py) {
    const float amount = Falloff(px, py, cx, cy, radius);
    if (amount > 0) canvas.Blend(x, y, color, amount);
  });
}

// Goes through AddLight instead of Blend, so it only brightens pixels that are already painted and
// never changes alpha.
void AddGlow(Canvas& canvas, float cx, float cy, float radius, const Color& color) {
  canvas.ForEachPixel(BoxAround(cx, cy, radius, radius), [&](int x, int y, float px, float py) {
    const float amount = Falloff(px, py, cx, cy, radius);
    if (amount > 0) canvas.AddLight(x, y, color, amount);
  });
}

}  // namespace assetgen
