// Planet surfaces: noise and bands on a shaded sphere.
#include "planets.h"

#include "noise.h"

namespace assetgen {
namespace {

// The surface colour at a point of the sphere (nx, ny in -1..1).
Color Surface(CharacterId id, const Character& c, float nx, float ny) {
  // The seed depends on the id, so each world gets its own pattern, and the same pattern on every
  // run.
  const std::uint32_t seed = 40 + static_cast<std::uint32_t>(id);
  // n in 0..1 is the shared base noise that each case below colours differently.
  const float n = FractalNoise(nx * 3 + 5, ny * 3 + 5, seed, 5);
  switch (id) {
    case CharacterId::Soleil:
      // The sun fades from a pale centre to planetShade towards the rim (distances 0.3 to 1), with
      // 20% of the noise mixed in.
      return Mix(Rgb(255, 250, 200), c.planetShade, Smoothstep(0.3f, 1.0f, std::hypot(nx, ny)) * 0.8f + n * 0.2f);
    case CharacterId::Mercury: {
      // A second, coarser noise marks craters where it passes about 0.62 to 0.7. Craters darken
      // towards 70% of planetShade.
      const float crater = Smoothstep(0.62f, 0.7f, FractalNoise(nx * 6, ny * 6, seed + 9, 2));
      return Mix(Mix(c.planet, c.planetShade, n), Scaled(c.planetShade, 0.7f), crater * 0.7f);
    }
    case CharacterId::Venus: {
      const float swirl = std::sin(ny * 9 + n * 6);
      return Mix(c.planet, Rgb(255, 240, 200), 0.5f + 0.5f * swirl);
    }
    case CharacterId::Earth: {
      // Noise above 0.52 is land, turning to brown between 0.6 and 0.75. Below that is sea, which
      // lightens as n rises; n = 0.5 gives a mix of 0.8.
      const Color ground = n > 0.52f ? Mix(Rgb(70, 160, 70), Rgb(150, 130, 80), Smoothstep(0.6f, 0.75f, n))
                                     : Mix(Rgb(20, 70, 170), Rgb(50, 120, 220), n * 1.6f);
      const float cloud = Smoothstep(0.55f, 0.7f, FractalNoise(nx * 4 + 11, ny * 7, seed + 3, 4));
      // The ice caps appear where |ny| goes from 0.8 to 0.9, at both poles.
      const float ice = Smoothstep(0.8f, 0.9f, std::abs(ny));
      // Taking the larger of the cloud and ice covers means the two never add up to more white.
      return Mix(ground, Rgb(250, 250, 255), std::max(cloud * 0.85f, ice));
    }
    case CharacterId::Mars: {
      // Only the top cap is drawn, because y grows downwards and -ny is large only near the top.
      const float cap = Smoothstep(0.82f, 0.9f, -ny);
      // n * 1.3 - 0.2 stretches the contrast: n = 0.2 gives 0.06, and n = 0.9 gives 0.97.
      return Mix(Mix(c.planet, c.planetShade, n * 1.3f - 0.2f), Rgb(250, 245, 240), cap);
    }
    case CharacterId::Jupiter:
    case CharacterId::Saturn: {
      // Jupiter gets 14 radians of stripe phase across the disc, Saturn 9. The noise bends the
      // stripes.
      const float bands = 0.5f + 0.5f * std::sin(ny * (id == CharacterId::Jupiter ? 14.0f : 9.0f) + n * 2.5f);
      Color color = Mix(c.planet, c.planetShade, bands * 0.8f);
      if (id == CharacterId::Jupiter) {
        // The spot is an ellipse at (0.3, 0.35) in sphere coordinates, with radii 0.22 and 0.11.
        const float spot = EllipseDistance(nx, ny, 0.3f, 0.35f, 0.22f, 0.11f);
        // The Smoothstep edges are reversed, so the result is 1 inside the spot, 0 outside, with a
        // 0.04-wide soft rim.
        color = Mix(color, Rgb(200, 80, 50), Smoothstep(0.02f, -0.02f, spot));
      }
      return color;
    }
  }
  // Any id with no case above gets its plain planet colour.
  return c.planet;
}

// Saturn's rings: the half behind the planet or the half before it.
void PaintRings(Canvas& canvas, float cx, float cy, float radius, bool front) {
  // The rings reach 1.45 radii to the sides and 0.37 radii up and down.
  const float rx = radius * 1.45f, ry = radius * 0.37f;
  canvas.Fill(
      BoxAround(cx, cy, rx, ry),
      [&](float x, float y) {
        // The same half rule as Bust::Band applies: front keeps y >= cy.
        if ((y >= cy) != front) return 1.0f;
        const float outer = EllipseDistance(x, y, cx, cy, rx, ry);
        // Keeping pixels inside the outer ellipse but outside the inner one (80% by 72%) leaves an
        // annulus.
        return std::max(outer, -EllipseDistance(x, y, cx, cy, rx * 0.8f, ry * 0.72f));
      },
      [&](float x, float y) {
        // r is the normalised radius, about 0.8 to 1 across the ring. sin(r * 60) gives its fine
        // grooves.
        const float r = std::hypot((x - cx) / rx, (y - cy) / ry);
        return Mix(Rgb(240, 220, 170, 0.95f), Rgb(170, 140, 100, 0.8f), 0.5f + 0.5f * std::sin(r * 60));
      });
}

}  // namespace

void PaintPlanet(Canvas& canvas, CharacterId id, float cx, float cy, float radius) {
  const Character& c = CharacterOf(id);
  const bool sun = id == CharacterId::Soleil;
  const bool ringed = id == CharacterId::Saturn;
  // Drawing the back half of the rings, then the disc, then the front half makes the rings pass
  // behind and before the planet.
  if (ringed) PaintRings(canvas, cx, cy, radius, false);
  canvas.Fill(
      BoxAround(cx, cy, radius, radius), [&](float x, float y) { return CircleDistance(x, y, cx, cy, radius); },
      [&](float x, float y) {
        const float nx = (x - cx) / radius, ny = (y - cy) / radius;
        // nz is the sphere's height towards the viewer. It is clamped at 0 near the rim, where
        // rounding could make the square root argument negative.
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // The light comes from the upper left front. At the centre, nz = 1 gives 0.25 + 0.95 *
        // 0.74 ≈ 0.95; the clamp keeps the dark side at 8%.
        const float light =
            sun ? 1.0f : std::clamp(0.25f + 0.95f * (-0.5f * nx - 0.45f * ny + 0.74f * nz), 0.08f, 1.1f);
        Color color = Scaled(Surface(id, c, nx, ny), light);
        const float rim = Smoothstep(0.75f, 1.0f, std::hypot(nx, ny));
        color = Mix(color, sun ? Rgb(255, 160, 40) : Mix(c.planet, Rgb(255, 255, 255), 0.4f), rim * 0.35f);
        // Alpha is forced to 1, so the disc is opaque whatever the mixed colours carried.
        color.a = 1;
        return color;
      });
  if (ringed) PaintRings(canvas, cx, cy, radius, true);
}

}  // namespace assetgen
