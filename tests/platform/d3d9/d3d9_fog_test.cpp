// Fixed-function fog: each case draws a quad filling the target at a
// known distance and checks its pixel against Direct3D's fog equations,
// colour = f * colour + (1 - f) * fog colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "d3d9_test_support.h"

namespace {

using wqtest::D3d9DeviceTest;

// Every quad is drawn in this colour with lighting off, so each expected pixel is
// Fogged(kVertexDiffuse, factor) and keeps its 0xFF alpha.
constexpr D_D3DCOLOR kVertexDiffuse = 0xFF2080C0u;
// Its alpha 0x80 is the factor the "no vertex formula" case expects, 128/255, when neither table
// nor vertex fog has a formula.
constexpr D_D3DCOLOR kVertexSpecular = 0x80000000u;  // black, so that only its alpha shows
// Set once in SetUp as D3DRS_FOGCOLOR; its alpha byte is never read, because Fogged keeps the
// input colour's alpha.
constexpr D_D3DCOLOR kFogColor = 0x00FF4010u;

// Direct3D's fog factors, clamped to 0..1.
float Linear(float start, float end, float d) { return std::clamp((end - d) / (end - start), 0.0f, 1.0f); }
// f = e^(-d * density); for density 0.25 at d = 4 that is e^-1, about 0.368.
float Exp(float density, float d) { return std::clamp(std::exp(-d * density), 0.0f, 1.0f); }
// f = e^-((d * density)^2); for density 0.2 at d = 4 that is e^-0.64, about 0.527.
float Exp2(float density, float d) { return std::clamp(std::exp(-(d * density) * (d * density)), 0.0f, 1.0f); }

// Blends each of red, green and blue towards kFogColor by f and rounds. For example, the red of
// kVertexDiffuse is 0x20 = 32 and the fog's red is 255, so at f = 0.5 it gives 143.5, which rounds
// to 144 (0x90).
std::uint32_t Fogged(D_D3DCOLOR color, float f) {
  // Alpha is copied through untouched; fog changes only the colour channels.
  std::uint32_t out = color & 0xFF000000u;
  // Shifts 16, 8 and 0 select red, green and blue in 0xAARRGGBB.
  for (int shift : {16, 8, 0}) {
    float c = static_cast<float>(color >> shift & 0xFF), fog = static_cast<float>(kFogColor >> shift & 0xFF);
    // lround rounds halves away from zero, so a channel exactly between two levels goes up.
    out |= static_cast<std::uint32_t>(std::lround(f * c + (1.0f - f) * fog)) << shift;
  }
  return out;
}

// The fog start, end and density render states hold the float's bit pattern in the DWORD rather
// than a converted integer, so 0.25f must be reinterpreted, not cast.
DWORD Bits(float value) { return std::bit_cast<DWORD>(value); }

using States = std::map<D_D3DRENDERSTATETYPE, DWORD>;

// Every call sets the full fog state group, so no value from an earlier case carries into the next
// one. Apply walks the map in key order, not in the order written here. `range` becomes 0 or 1,
// and it defaults to off.
States FogStates(DWORD table, DWORD vertex, float start, float end, float density, bool range = false) {
  return {{D_D3DRS_FOGENABLE, TRUE},       {D_D3DRS_FOGTABLEMODE, table}, {D_D3DRS_FOGVERTEXMODE, vertex},
          {D_D3DRS_FOGSTART, Bits(start)}, {D_D3DRS_FOGEND, Bits(end)},   {D_D3DRS_FOGDENSITY, Bits(density)},
          {D_D3DRS_RANGEFOGENABLE, range}};
}

// How the quad is projected: orthographically with the depth-buffer z
// given, or in perspective, where w is the camera-space z.
enum class Projection { kOrthographic, kPerspective };

// One row of kCases: the states to set, where to put the quad and how to project it, and the fog
// factor the device should arrive at.
struct FogCase {
  const char* name;
  States states;
  // For range fog, x = 3 and z = 4 give a distance of sqrt(9 + 16) = 5, while plain vertex fog
  // uses only z = 4.
  float x, z;  // the quad's centre in camera space (y = 0)
  // Computed with the Linear/Exp/Exp2 helpers at the distance each mode should use. A factor of 1
  // leaves the diffuse colour as it is, and 0 gives the fog colour's RGB.
  float factor;
  Projection projection = Projection::kOrthographic;
  // Only used by the orthographic projection, whose z column is zero, so every vertex gets this
  // depth whatever its z; table fog then reads it, for example 0.25.
  float depth = 0.5f;  // the orthographic projection's z
};

// For example, "vertex linear, reversed range" expects Linear(9, 1, 4) = (1 - 4) / (1 - 9) =
// 0.375. Depths beyond either end clamp to 0 or 1.
const FogCase kCases[] = {
    {"fog disabled", {{D_D3DRS_FOGENABLE, FALSE}, {D_D3DRS_FOGVERTEXMODE, D_D3DFOG_LINEAR}}, 0, 20, 1.0f},
    {"vertex linear, inside the range", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 1, 9, 0), 0, 4, Linear(1, 9, 4)},
    {"vertex linear, nearer than start", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 1, 9, 0), 0, 0.5f, 1.0f},
    {"vertex linear, beyond end", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 1, 9, 0), 0, 12, 0.0f},
    {"vertex linear, reversed range", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 9, 1, 0), 0, 4, Linear(9, 1, 4)},
    {"vertex linear, reversed range, nearer than end", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 9, 1, 0), 0, 0.5f,
     0.0f},
    // Vertex fog whose start equals its end fogs fully, at any distance.
    {"vertex linear, start equal to end, nearer", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 4, 4, 0), 0, 3, 0.0f},
    {"vertex linear, start equal to end far off, at 0.1", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 512, 512, 0), 0,
     0.1f, 0.0f},
    {"vertex linear, start equal to end far off, at 1", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 512, 512, 0), 0, 1.0f,
     0.0f},
    {"vertex linear, start equal to end, at it", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 4, 4, 0), 0, 4, 0.0f},
    {"vertex linear, start equal to end, beyond", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 4, 4, 0), 0, 5, 0.0f},
    {"vertex linear, the default range, near", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 0, 1, 0), 0, 0.1f,
     Linear(0, 1, 0.1f)},
    {"vertex linear, the default range, at its end", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 0, 1, 0), 0, 1.0f, 0.0f},
    {"vertex linear, start below zero", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, -1, 1, 0), 0, 0.5f,
     Linear(-1, 1, 0.5f)},
    {"vertex linear, start and end below zero", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, -2, -1, 0), 0, 0.5f, 0.0f},
    {"vertex linear, reversed range, end below zero", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 1, -1, 0), 0, 0.5f,
     Linear(1, -1, 0.5f)},
    {"vertex linear, reversed range below zero", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, -1, -2, 0), 0, 0.5f, 1.0f},
    {"vertex exp", FogStates(D_D3DFOG_NONE, D_D3DFOG_EXP, 0, 1, 0.25f), 0, 4, Exp(0.25f, 4)},
    {"vertex exp leaves start and end below zero aside", FogStates(D_D3DFOG_NONE, D_D3DFOG_EXP, -2, -1, 0.25f), 0, 4,
     Exp(0.25f, 4)},
    {"vertex exp2", FogStates(D_D3DFOG_NONE, D_D3DFOG_EXP2, 0, 1, 0.2f), 0, 4, Exp2(0.2f, 4)},
    {"vertex linear measures z without range fog", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 0, 10, 0), 3, 4,
     Linear(0, 10, 4)},
    {"vertex linear, camera z below zero: its distance", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 1, 9, 0), 0, -4,
     Linear(1, 9, 4)},
    {"vertex exp, camera z below zero", FogStates(D_D3DFOG_NONE, D_D3DFOG_EXP, 0, 1, 0.25f), 0, -4, Exp(0.25f, 4)},
    {"range fog measures the distance", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, 0, 10, 0, true), 3, 4,
     Linear(0, 10, 5)},
    {"range fog, exp", FogStates(D_D3DFOG_NONE, D_D3DFOG_EXP, 0, 1, 0.3f, true), 3, 4, Exp(0.3f, 5)},
    {"no vertex formula: the specular alpha", FogStates(D_D3DFOG_NONE, D_D3DFOG_NONE, 0, 1, 0), 0, 20, 128 / 255.0f},
    {"table linear on the depth-buffer z", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0.1f, 0.9f, 0), 0, 4,
     Linear(0.1f, 0.9f, 0.25f), Projection::kOrthographic, 0.25f},
    {"table linear, start below zero", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, -1, 1, 0), 0, 4, Linear(-1, 1, 0.25f),
     Projection::kOrthographic, 0.25f},
    {"table linear, start and end below zero", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, -1, -0.5f, 0), 0, 4, 0.0f,
     Projection::kOrthographic, 0.25f},
    {"table linear, reversed range", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0.9f, 0.1f, 0), 0, 4,
     Linear(0.9f, 0.1f, 0.25f), Projection::kOrthographic, 0.25f},
    {"table linear, start equal to end, nearer", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0.5f, 0.5f, 0), 0, 4, 1.0f,
     Projection::kOrthographic, 0.25f},
    {"table linear, start equal to end, beyond", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0.5f, 0.5f, 0), 0, 4, 0.0f,
     Projection::kOrthographic, 0.75f},
    {"table exp2 leaves start and end below zero aside", FogStates(D_D3DFOG_EXP2, D_D3DFOG_NONE, -1, -0.5f, 2.0f), 0, 4,
     Exp2(2.0f, 0.25f), Projection::kOrthographic, 0.25f},
    {"table fog before vertex fog", FogStates(D_D3DFOG_EXP, D_D3DFOG_LINEAR, 0, 1, 2.0f), 0, 4, Exp(2.0f, 0.25f),
     Projection::kOrthographic, 0.25f},
    {"table fog with no vertex formula ignores the specular alpha", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0, 1, 0),
     0, 4, Linear(0, 1, 0.25f), Projection::kOrthographic, 0.25f},
    {"table exp2 on the eye depth", FogStates(D_D3DFOG_EXP2, D_D3DFOG_NONE, 0, 1, 0.2f), 0, 4, Exp2(0.2f, 4),
     Projection::kPerspective},
    {"table linear on the eye depth, start equal to end", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 6, 6, 0), 0, 4,
     1.0f, Projection::kPerspective},
};

// Each test draws through the base fixture's device_ and reads pixels back with PixelAt or
// ReadTarget.
class D3d9FogTest : public D3d9DeviceTest {
 protected:
  // The base SetUp must run first, since it supplies device_. Turning lighting off lets the vertex
  // diffuse colour reach fog unchanged, and turning culling off makes the strip's winding
  // irrelevant.
  void SetUp() override {
    D3d9DeviceTest::SetUp();
    device_->SetRenderState(D_D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
    device_->SetRenderState(D_D3DRS_FOGCOLOR, kFogColor);
  }

  // Only the listed states are set; any state a case leaves out keeps the value from the previous
  // case.
  void Apply(const States& states) {
    for (const auto& [state, value] : states) device_->SetRenderState(state, value);
  }

  // A quad of side 2 * kHalfSide facing the camera, centred on (x, 0, z)
  // in camera space, spread over the whole target by the projection.
  std::uint32_t DrawCameraQuad(const FogCase& c) {
    // Row-vector matrices: the last row moves the quad to (x, 0, z) in world space, which equals
    // camera space because the view is identity.
    D_D3DMATRIX world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {c.x, 0, c.z, 1}}};
    D_D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    D_D3DMATRIX projection{};
    if (c.projection == Projection::kOrthographic) {
      // Maps ±kHalfSide to ±1: 1 / 0.001 = 1000.
      float spread = 1.0f / kHalfSide;
      // Clip x = spread * (c.x + vx) - c.x * spread = spread * vx, which puts the quad back on
      // centre whatever its x. With clip w = 1 and a zero z column, every vertex's depth is
      // c.depth.
      projection = {{{spread, 0, 0, 0}, {0, spread, 0, 0}, {0, 0, 0, 0}, {-c.x * spread, 0, c.depth, 1}}};
    } else {
      // Clip w takes camera z through the 1 in the third row, and z * 0.5 / z leaves a depth of
      // 0.5; table fog here must use w, the eye depth.
      float spread = c.z / kHalfSide;  // x / w spans -1..1 at w = z
      projection = {{{spread, 0, 0, 0}, {0, spread, 0, 0}, {0, 0, 0.5f, 1}, {-c.x * spread, 0, 0, 0}}};
    }
    device_->SetTransform(D_D3DTS_WORLD, &world);
    device_->SetTransform(D_D3DTS_VIEW, &identity);
    device_->SetTransform(D_D3DTS_PROJECTION, &projection);
    struct Vertex {
      float x, y, z;
      D_D3DCOLOR diffuse, specular;
    };
    const float h = kHalfSide;
    // The strip order top-left, top-right, bottom-left, bottom-right makes two triangles covering
    // the square.
    Vertex quad[4] = {{-h, h, 0, kVertexDiffuse, kVertexSpecular},
                      {h, h, 0, kVertexDiffuse, kVertexSpecular},
                      {-h, -h, 0, kVertexDiffuse, kVertexSpecular},
                      {h, -h, 0, kVertexDiffuse, kVertexSpecular}};
    device_->SetFVF(D_D3DFVF_XYZ | D_D3DFVF_DIFFUSE | D_D3DFVF_SPECULAR);
    // Only the colour target is cleared, to black.
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0, 1.0f, 0);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function and this one
    // returns the pixel.
    EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3D_OK);
    // The projection stretches the quad over the whole target, so the centre pixel is inside it.
    return PixelAt(kWidth / 2, kHeight / 2);
  }

  // A pre-transformed quad over the whole target whose depth runs from
  // `left_z` at the left edge to `right_z` at the right one.
  void DrawScreenQuad(float left_z, float right_z, D_D3DCOLOR specular) {
    // XYZRHW vertices bypass transformation: x and y are pixel positions and z is the depth-buffer
    // value itself.
    struct Vertex {
      float x, y, z, rhw;
      D_D3DCOLOR diffuse, specular;
    };
    // The -0.5 edges line the quad up with Direct3D 9's pixel centres, so it covers exactly kWidth
    // by kHeight pixels.
    const float left = -0.5f, top = -0.5f, right = kWidth - 0.5f, bottom = kHeight - 0.5f;
    // z changes only from left to right, so at pixel column x the interpolated depth is left_z +
    // (right_z - left_z) * (x + 0.5) / kWidth.
    Vertex quad[4] = {{left, top, left_z, 1, kVertexDiffuse, specular},
                      {right, top, right_z, 1, kVertexDiffuse, specular},
                      {left, bottom, left_z, 1, kVertexDiffuse, specular},
                      {right, bottom, right_z, 1, kVertexDiffuse, specular}};
    device_->SetFVF(D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_SPECULAR);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0, 1.0f, 0);
    // ASSERT is allowed here because the function returns void; a failed draw ends the test.
    ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3D_OK);
  }

  // A tiny quad keeps all four vertices at nearly the same distance, so per-vertex fog factors
  // interpolated to the centre equal the factor at the centre.
  static constexpr float kHalfSide = 0.001f;
};

TEST_F(D3d9FogTest, FoggedColoursFollowTheFogEquations) {
  for (const FogCase& c : kCases) {
    Apply(c.states);
    std::uint32_t expected = Fogged(kVertexDiffuse, c.factor);
    std::uint32_t pixel = DrawCameraQuad(c);
    // The hex dump and the case name make a failure traceable to its row.
    EXPECT_TRUE(wqtest::ColorsNear(pixel, expected, 2))
        << c.name << ": got " << std::hex << pixel << ", expected " << expected;
  }
}

// Table fog reads the depth the pixel gets: with clipping off, a quad before
// depth 0 or beyond 1 is drawn at that limit and fogged as a quad there,
// start and end below zero or not.
TEST_F(D3d9FogTest, PretransformedVerticesTakeTheSpecularAlphaOrTheirZ) {
  // A pre-transformed case: z is the depth given to all four vertices.
  struct Case {
    const char* name;
    States states;
    float z;
    float factor;
  };
  // For example, "z before the range, start below zero" expects Linear(-1, 1, 0) = 0.5, because
  // the pixel lands at depth 0.
  const Case cases[] = {
      {"vertex fog: the specular alpha, whatever the vertex mode", FogStates(D_D3DFOG_NONE, D_D3DFOG_EXP, 0, 1, 5.0f),
       0.75f, 0x40 / 255.0f},
      {"vertex fog before the depth range: the specular alpha", FogStates(D_D3DFOG_NONE, D_D3DFOG_LINEAR, -1, 0, 0),
       -0.5f, 0x40 / 255.0f},
      {"table fog: the vertex z", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0, 1, 0), 0.75f, Linear(0, 1, 0.75f)},
      {"table fog, z before the range, default range", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, 0, 1, 0), -0.5f, 1.0f},
      {"table fog, z before the range, start and end up to zero", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, -1, 0, 0),
       -0.5f, 0.0f},
      {"table fog, z before the range, start below zero", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, -1, 1, 0), -0.5f,
       Linear(-1, 1, 0.0f)},
      {"table exp, z before the range", FogStates(D_D3DFOG_EXP, D_D3DFOG_NONE, -1, 0, 1.0f), -0.5f, 1.0f},
      {"table linear, z beyond the range", FogStates(D_D3DFOG_LINEAR, D_D3DFOG_NONE, -1, 2, 0), 1.5f,
       Linear(-1, 2, 1.0f)},
  };
  // With clipping on, quads at z = -0.5 or 1.5 would be clipped away rather than drawn at the
  // depth limit.
  device_->SetRenderState(D_D3DRS_CLIPPING, FALSE);
  for (const Case& c : cases) {
    Apply(c.states);
    // Specular alpha 0x40 is the factor that vertex fog on pre-transformed vertices should show,
    // 64/255.
    DrawScreenQuad(c.z, c.z, 0x40000000u);
    std::uint32_t expected = Fogged(kVertexDiffuse, c.factor);
    std::uint32_t pixel = PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(wqtest::ColorsNear(pixel, expected, 2))
        << c.name << ": got " << std::hex << pixel << ", expected " << expected;
  }
}

// Exponential fog over a quad whose depth runs 0 to 1 across: table fog
// follows the curve at every pixel, where a factor computed at the
// vertices and interpolated would run straight.
TEST_F(D3d9FogTest, TableFogIsComputedAtEveryPixel) {
  // Density 3 takes the factor from 1 at z = 0 to e^-3, about 0.05, at z = 1. At the centre, z ≈
  // 0.5 gives e^-1.5 ≈ 0.22, whereas interpolating the vertex factors would give about 0.52.
  Apply(FogStates(D_D3DFOG_EXP, D_D3DFOG_NONE, 0, 1, 3.0f));
  // Specular alpha 0xFF would mean no fog at all if the device took the vertex alpha, so that
  // mistake could not pass.
  DrawScreenQuad(0.0f, 1.0f, 0xFF000000u);
  std::vector<std::uint32_t> pixels = ReadTarget();
  // Columns near both edges and at the centre sample the curve where it differs most from a
  // straight line.
  for (int x : {8, kWidth / 2, kWidth - 8}) {
    // The pixel centre sits at x + 0.5 from the quad's left edge at -0.5, out of kWidth, which
    // matches DrawScreenQuad's interpolation.
    float z = (static_cast<float>(x) + 0.5f) / kWidth;
    std::uint32_t expected = Fogged(kVertexDiffuse, Exp(3.0f, z));
    // The pixels are row-major: row kHeight / 2, column x.
    std::uint32_t pixel = pixels[(kHeight / 2) * kWidth + x];
    EXPECT_TRUE(wqtest::ColorsNear(pixel, expected, 2))
        << "x " << x << ": got " << std::hex << pixel << ", expected " << expected;
  }
}

TEST_F(D3d9FogTest, CapsReportTheFogTheDeviceDoes) {
  D_D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D_D3D_OK);
  for (DWORD flag : {D_D3DPRASTERCAPS_FOGVERTEX, D_D3DPRASTERCAPS_FOGTABLE, D_D3DPRASTERCAPS_FOGRANGE,
                     D_D3DPRASTERCAPS_WFOG, D_D3DPRASTERCAPS_ZFOG}) {
    // Streaming the flag value names which bit is missing on failure.
    EXPECT_TRUE(caps.RasterCaps & flag) << flag;
  }
}

}  // namespace
