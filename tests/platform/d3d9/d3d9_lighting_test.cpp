// Fixed-function vertex lighting: each case lights a small quad filling the
// target, and the pixel is checked against Direct3D's lighting equations
// worked out here in camera space.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "d3d9_test_support.h"

namespace {

using wqtest::D3d9AlphaTargetTest;

struct Vec {
  float x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float f) { return {a.x * f, a.y * f, a.z * f}; }
Vec operator*(Vec a, Vec b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Normalize(Vec a) { return a * (1.0f / Length(a)); }

D_D3DCOLORVALUE Rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
D_D3DVECTOR Vector(Vec v) { return {v.x, v.y, v.z}; }

D_D3DLIGHT9 Directional(Vec direction, D_D3DCOLORVALUE diffuse) {
  D_D3DLIGHT9 light{};
  light.Type = D_D3DLIGHT_DIRECTIONAL;
  light.Diffuse = diffuse;
  light.Direction = Vector(direction);
  return light;
}

D_D3DLIGHT9 Point(Vec position, D_D3DCOLORVALUE diffuse, float range, float a0, float a1, float a2) {
  D_D3DLIGHT9 light{};
  light.Type = D_D3DLIGHT_POINT;
  light.Diffuse = diffuse;
  light.Position = Vector(position);
  light.Range = range;
  light.Attenuation0 = a0, light.Attenuation1 = a1, light.Attenuation2 = a2;
  return light;
}

// A spot at the camera-space origin whose axis leans `angle` radians from
// +z towards +x; the quad lies on that axis at z = 1.
D_D3DLIGHT9 Spot(float angle, float theta, float phi, float falloff) {
  D_D3DLIGHT9 light = Point({0, 0, 0}, Rgba(0.9f, 0.7f, 0.5f), 10.0f, 1.0f, 0.0f, 0.0f);
  light.Type = D_D3DLIGHT_SPOT;
  light.Direction = {std::sin(angle), 0.0f, std::cos(angle)};
  light.Theta = theta, light.Phi = phi, light.Falloff = falloff;
  return light;
}

D_D3DLIGHT9 WithAmbient(D_D3DLIGHT9 light, D_D3DCOLORVALUE ambient) {
  light.Ambient = ambient;
  return light;
}

D_D3DLIGHT9 WithSpecular(D_D3DLIGHT9 light, D_D3DCOLORVALUE specular) {
  light.Specular = specular;
  return light;
}

D_D3DMATERIAL9 Material(D_D3DCOLORVALUE diffuse, D_D3DCOLORVALUE ambient = {}, D_D3DCOLORVALUE emissive = {},
                        D_D3DCOLORVALUE specular = {}, float power = 0.0f) {
  return D_D3DMATERIAL9{diffuse, ambient, specular, emissive, power};
}

using States = std::map<D_D3DRENDERSTATETYPE, DWORD>;

// The states every case starts from; a case overrides some.
const States kBaseStates = {
    {D_D3DRS_LIGHTING, TRUE},
    {D_D3DRS_AMBIENT, 0},
    {D_D3DRS_COLORVERTEX, TRUE},
    {D_D3DRS_DIFFUSEMATERIALSOURCE, D_D3DMCS_MATERIAL},
    {D_D3DRS_AMBIENTMATERIALSOURCE, D_D3DMCS_MATERIAL},
    {D_D3DRS_SPECULARMATERIALSOURCE, D_D3DMCS_MATERIAL},
    {D_D3DRS_EMISSIVEMATERIALSOURCE, D_D3DMCS_MATERIAL},
    {D_D3DRS_SPECULARENABLE, FALSE},
    {D_D3DRS_LOCALVIEWER, FALSE},
    {D_D3DRS_NORMALIZENORMALS, FALSE},
};

constexpr D_D3DCOLOR kVertexDiffuse = 0x80C06020u;
constexpr D_D3DCOLOR kVertexSpecular = 0x40204080u;
constexpr DWORD kBothColors = D_D3DFVF_DIFFUSE | D_D3DFVF_SPECULAR;

struct LightingCase {
  const char* name;
  std::vector<D_D3DLIGHT9> lights;  // enabled at indices 0, 1...
  D_D3DMATERIAL9 material;
  States states;
  Vec normal = {0, 0, -1};  // object space, towards the camera
  DWORD colors = kBothColors;
  float scale = 1.0f;        // of the world matrix
  float view_z = 0.0f;       // the view matrix moves the world by this along z
  bool normals = true;       // whether the vertices carry `normal`
  Vec stretch = {1, 1, 1};   // of the world's axes besides `scale`; 0 flattens
  float homogeneous = 1.0f;  // multiplies the whole world matrix, w included
};

// The quad sits at z = 1 in camera space: the world matrix scales it and
// moves it by 1 - view_z, the view matrix by view_z.
constexpr float kCameraZ = 1.0f;

float Channel(D_D3DCOLOR color, int shift) { return static_cast<float>(color >> shift & 0xFF) / 255.0f; }
D_D3DCOLORVALUE FromArgb(D_D3DCOLOR color) {
  return Rgba(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
}

// The colour Direct3D's equations give the quad's vertices, as 0xAARRGGBB.
std::uint32_t Expected(const LightingCase& c) {
  States states = kBaseStates;
  for (const auto& [state, value] : c.states) states[state] = value;
  auto source = [&](D_D3DRENDERSTATETYPE state, D_D3DCOLORVALUE material) {
    if (!states[D_D3DRS_COLORVERTEX]) return material;
    if (states[state] == D_D3DMCS_COLOR1 && (c.colors & D_D3DFVF_DIFFUSE)) return FromArgb(kVertexDiffuse);
    if (states[state] == D_D3DMCS_COLOR2 && (c.colors & D_D3DFVF_SPECULAR)) return FromArgb(kVertexSpecular);
    return material;
  };
  D_D3DCOLORVALUE diffuse = source(D_D3DRS_DIFFUSEMATERIALSOURCE, c.material.Diffuse);
  D_D3DCOLORVALUE ambient = source(D_D3DRS_AMBIENTMATERIALSOURCE, c.material.Ambient);
  D_D3DCOLORVALUE specular = source(D_D3DRS_SPECULARMATERIALSOURCE, c.material.Specular);
  D_D3DCOLORVALUE emissive = source(D_D3DRS_EMISSIVEMATERIALSOURCE, c.material.Emissive);

  // The world matrix's homogeneous factor leaves the point where it was.
  Vec position{0, 0, kCameraZ};
  // Normals go through the inverse transpose of the world's diagonal, or,
  // where it is singular, its cofactors alone. Vertices without normals
  // are lit as if their normal were zero.
  Vec axes = c.stretch * (c.scale * c.homogeneous);
  Vec cofactors{axes.y * axes.z, axes.x * axes.z, axes.x * axes.y};
  float determinant = axes.x * axes.y * axes.z;
  Vec normal_scale = determinant != 0.0f ? cofactors * (1.0f / determinant) : cofactors;
  Vec normal = c.normals ? c.normal * normal_scale : Vec{};
  if (c.normals && states[D_D3DRS_NORMALIZENORMALS]) normal = Normalize(normal);
  // Towards the eye: from the vertex, or against the line of sight (+z).
  Vec view = states[D_D3DRS_LOCALVIEWER] ? Normalize(position * -1.0f) : Vec{0, 0, -1};
  D_D3DCOLORVALUE global = FromArgb(states[D_D3DRS_AMBIENT]);
  Vec sum_ambient{global.r, global.g, global.b}, sum_diffuse{}, sum_specular{};
  int active = 0;
  for (const D_D3DLIGHT9& light : c.lights) {
    if (++active > 8) break;
    Vec l;
    float strength = 1.0f;
    if (light.Type == D_D3DLIGHT_DIRECTIONAL) {
      l = Normalize(Vec{light.Direction.x, light.Direction.y, light.Direction.z}) * -1.0f;
    } else {
      Vec light_position = Vec{light.Position.x, light.Position.y, light.Position.z + c.view_z};
      Vec to_light = light_position - position;
      float d = Length(to_light);
      l = to_light * (1.0f / d);
      // Factors summing to zero leave the light unattenuated.
      float attenuation = light.Attenuation0 + light.Attenuation1 * d + light.Attenuation2 * d * d;
      strength = d > light.Range ? 0.0f : attenuation != 0.0f ? 1.0f / attenuation : 1.0f;
      if (light.Type == D_D3DLIGHT_SPOT) {
        float rho = Dot(l * -1.0f, Normalize(Vec{light.Direction.x, light.Direction.y, light.Direction.z}));
        float inner = std::cos(light.Theta / 2), outer = std::cos(light.Phi / 2);
        strength *= rho > inner ? 1.0f : rho <= outer ? 0.0f : std::pow((rho - outer) / (inner - outer), light.Falloff);
      }
    }
    sum_ambient = sum_ambient + Vec{light.Ambient.r, light.Ambient.g, light.Ambient.b} * strength;
    sum_diffuse = sum_diffuse +
                  Vec{light.Diffuse.r, light.Diffuse.g, light.Diffuse.b} * (strength * std::max(Dot(normal, l), 0.0f));
    // No highlight on a surface facing away from the light, nor where the
    // halfway vector is undefined.
    Vec halfway = l + view;
    bool lit = Dot(normal, l) > 0.0f && Dot(halfway, halfway) > 0.0f;
    float n_dot_h = lit ? Dot(normal, Normalize(halfway)) : 0.0f;
    float specular_factor = n_dot_h > 0.0f ? std::pow(n_dot_h, c.material.Power) : 0.0f;
    sum_specular =
        sum_specular + Vec{light.Specular.r, light.Specular.g, light.Specular.b} * (strength * specular_factor);
  }
  bool add_specular = states[D_D3DRS_SPECULARENABLE] != 0;
  auto level = [](float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  auto channel = [&](float D_D3DCOLORVALUE::*part, float Vec::*sum) {
    float color = std::clamp(emissive.*part + ambient.*part * (sum_ambient.*sum) + diffuse.*part * (sum_diffuse.*sum),
                             0.0f, 1.0f);
    if (add_specular) color += std::clamp(specular.*part * (sum_specular.*sum), 0.0f, 1.0f);
    return level(color);
  };
  return level(diffuse.a) << 24 | channel(&D_D3DCOLORVALUE::r, &Vec::x) << 16 |
         channel(&D_D3DCOLORVALUE::g, &Vec::y) << 8 | channel(&D_D3DCOLORVALUE::b, &Vec::z);
}

constexpr float kHalfTurn = 3.14159265f;

// Nine lights, one more than are active at once; each adds 0.1.
std::vector<D_D3DLIGHT9> NineLights() {
  return std::vector<D_D3DLIGHT9>(9, Directional({0, 0, 1}, Rgba(0.1f, 0.1f, 0.1f)));
}

const D_D3DMATERIAL9 kWhite = Material(Rgba(1, 1, 1, 0.75f), Rgba(1, 1, 1));

const LightingCase kCases[] = {
    {"directional, head on", {Directional({0, 0, 1}, Rgba(0.8f, 0.6f, 0.4f))}, kWhite, {}},
    {"directional at 60 degrees",
     {Directional({0, std::sin(kHalfTurn / 3), std::cos(kHalfTurn / 3)}, Rgba(0.8f, 0.6f, 0.4f))},
     kWhite,
     {}},
    {"directional from behind gives nothing",
     {Directional({0, 0.6f, -0.8f}, Rgba(0.8f, 0.6f, 0.4f))},
     Material(Rgba(1, 1, 1), Rgba(0.5f, 0.5f, 0.5f)),
     {{D_D3DRS_AMBIENT, 0xFF204060u}}},
    {"unnormalised light direction", {Directional({0, 0, 4}, Rgba(0.5f, 0.5f, 0.5f))}, kWhite, {}},
    {"ambient light and the lights' ambient",
     {WithAmbient(Directional({0, 0, -1}, Rgba(1, 1, 1)), Rgba(0.1f, 0.2f, 0.3f))},
     Material(Rgba(1, 1, 1), Rgba(0.5f, 1.0f, 0.8f)),
     {{D_D3DRS_AMBIENT, 0x00406080u}}},
    {"emissive alone", {}, Material(Rgba(0, 0, 0, 0.5f), {}, Rgba(0.2f, 0.4f, 0.6f)), {}},
    {"point light, attenuated", {Point({0, 0, 0}, Rgba(0.9f, 0.6f, 0.3f), 2.0f, 0.5f, 0.5f, 0.25f)}, kWhite, {}},
    {"point light off axis, distance squared",
     {Point({0.5f, 0, 0.5f}, Rgba(1, 1, 1), 2.0f, 0.0f, 0.0f, 1.5f)},
     kWhite,
     {}},
    {"point light out of range lights nothing, ambient included",
     {WithAmbient(Point({0, 0, 0}, Rgba(1, 1, 1), 0.9f, 1, 0, 0), Rgba(1, 1, 1))},
     kWhite,
     {}},
    {"point light placed through the view matrix",
     {Point({0, 0, -1}, Rgba(0.5f, 0.5f, 0.5f), 3.0f, 0.0f, 1.0f, 0.0f)},
     kWhite,
     {},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.5f},
    {"spot, inside the inner cone", {Spot(0.1f, 0.4f, 1.0f, 2.0f)}, kWhite, {}},
    {"spot, between the cones", {Spot(0.35f, 0.4f, 1.0f, 2.0f)}, kWhite, {}},
    {"spot, between the cones, falloff 1", {Spot(0.3f, 0.4f, 1.0f, 1.0f)}, kWhite, {}},
    {"spot, outside the outer cone", {Spot(0.6f, 0.4f, 1.0f, 2.0f)}, kWhite, {}},
    {"specular, camera direction",
     {WithSpecular(Directional({0, 1, 1}, Rgba(0.2f, 0.2f, 0.2f)), Rgba(1.0f, 0.5f, 0.25f))},
     Material(Rgba(1, 1, 1), {}, {}, Rgba(0.8f, 0.8f, 0.8f), 2.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}},
     {0, -1, 0}},
    {"specular, local viewer",
     {WithSpecular(Directional({0, 1, 1}, Rgba(0.2f, 0.2f, 0.2f)), Rgba(1.0f, 0.5f, 0.25f))},
     Material(Rgba(1, 1, 1), {}, {}, Rgba(0.8f, 0.8f, 0.8f), 2.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}, {D_D3DRS_LOCALVIEWER, TRUE}},
     {0, -1, 0}},
    {"specular disabled",
     {WithSpecular(Directional({0, 1, 1}, Rgba(0.2f, 0.2f, 0.2f)), Rgba(1.0f, 0.5f, 0.25f))},
     Material(Rgba(1, 1, 1), {}, {}, Rgba(0.8f, 0.8f, 0.8f), 2.0f),
     {{D_D3DRS_LOCALVIEWER, TRUE}},
     {0, -1, 0}},
    {"specular of a point light, local viewer",
     {WithSpecular(Point({0.5f, 0, 0}, {}, 5.0f, 1, 0, 0), Rgba(0.6f, 0.6f, 0.6f))},
     Material(Rgba(1, 1, 1), {}, {}, Rgba(1, 1, 1), 8.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}, {D_D3DRS_LOCALVIEWER, TRUE}}},
    {"specular, distant viewer, directional light along the line of sight",
     {WithSpecular(Directional({0, 0, 1}, {}), Rgba(1, 1, 1))},
     Material(Rgba(0, 0, 0), {}, {}, Rgba(1, 1, 1), 30.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}}},
    {"specular, distant viewer, point light",
     {WithSpecular(Point({0.5f, 0, 0}, {}, 5.0f, 1, 0, 0), Rgba(0.6f, 0.6f, 0.6f))},
     Material(Rgba(1, 1, 1), {}, {}, Rgba(1, 1, 1), 8.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}}},
    {"specular, distant viewer, spot",
     {WithSpecular(Spot(0.1f, 0.4f, 1.0f, 2.0f), Rgba(0.5f, 0.5f, 0.5f))},
     Material(Rgba(0.2f, 0.2f, 0.2f), {}, {}, Rgba(1, 1, 1), 10.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}}},
    {"specular, distant viewer, point light just within its range",
     {WithSpecular(Point({0.2f, 0, 0.2f}, {}, 0.9f, 1, 0, 0), Rgba(1, 1, 1))},
     Material(Rgba(0, 0, 0), {}, {}, Rgba(1, 1, 1), 4.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}}},
    {"specular, distant viewer, point light just out of range",
     {WithSpecular(Point({0.2f, 0, 0.2f}, {}, 0.8f, 1, 0, 0), Rgba(1, 1, 1))},
     Material(Rgba(0, 0, 0), {}, {}, Rgba(1, 1, 1), 4.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}}},
    {"no specular from a point light behind the surface, local viewer",
     {WithSpecular(Point({0.5f, 0, 1.5f}, Rgba(1, 1, 1), 5.0f, 1, 0, 0), Rgba(1, 1, 1))},
     Material(Rgba(1, 1, 1), {}, Rgba(0.1f, 0.2f, 0.3f), Rgba(1, 1, 1), 2.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}, {D_D3DRS_LOCALVIEWER, TRUE}}},
    {"diffuse from the vertex diffuse, ambient from the vertex specular",
     {WithAmbient(Directional({0, 0, 1}, Rgba(0.5f, 0.5f, 0.5f)), Rgba(0.5f, 0.5f, 0.5f))},
     Material(Rgba(0.1f, 0.1f, 0.1f, 0.2f), Rgba(0.1f, 0.1f, 0.1f)),
     {{D_D3DRS_DIFFUSEMATERIALSOURCE, D_D3DMCS_COLOR1}, {D_D3DRS_AMBIENTMATERIALSOURCE, D_D3DMCS_COLOR2}}},
    {"emissive and specular from the vertex colours",
     {WithSpecular(Directional({0, 0, 1}, {}), Rgba(0.25f, 0.25f, 0.25f))},
     Material(Rgba(0, 0, 0), {}, {}, Rgba(0.1f, 0.1f, 0.1f), 1.0f),
     {{D_D3DRS_EMISSIVEMATERIALSOURCE, D_D3DMCS_COLOR1},
      {D_D3DRS_SPECULARMATERIALSOURCE, D_D3DMCS_COLOR1},
      {D_D3DRS_SPECULARENABLE, TRUE},
      {D_D3DRS_LOCALVIEWER, TRUE}}},
    {"vertex colour sources ignored without D3DRS_COLORVERTEX",
     {Directional({0, 0, 1}, Rgba(0.5f, 0.5f, 0.5f))},
     kWhite,
     {{D_D3DRS_COLORVERTEX, FALSE}, {D_D3DRS_DIFFUSEMATERIALSOURCE, D_D3DMCS_COLOR1}}},
    {"a colour the vertices lack falls back on the material",
     {Directional({0, 0, 1}, Rgba(0.5f, 0.5f, 0.5f))},
     kWhite,
     {{D_D3DRS_DIFFUSEMATERIALSOURCE, D_D3DMCS_COLOR2}},
     {0, 0, -1},
     D_D3DFVF_DIFFUSE},
    {"scaled world, normals as transformed",
     {Directional({0, std::sin(kHalfTurn / 3), std::cos(kHalfTurn / 3)}, Rgba(0.4f, 0.3f, 0.2f))},
     kWhite,
     {},
     {0, 0, -1},
     kBothColors,
     0.5f},
    {"scaled world, normals normalised",
     {Directional({0, std::sin(kHalfTurn / 3), std::cos(kHalfTurn / 3)}, Rgba(0.4f, 0.3f, 0.2f))},
     kWhite,
     {{D_D3DRS_NORMALIZENORMALS, TRUE}},
     {0, 0, -1},
     kBothColors,
     0.5f},
    {"singular world: a flattened quad keeps facing the eye",
     {Directional({0, std::sin(kHalfTurn / 3), std::cos(kHalfTurn / 3)}, Rgba(0.4f, 0.3f, 0.2f))},
     kWhite,
     {},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.0f,
     true,
     {1, 1, 0}},
    {"singular and scaled world, normals normalised",
     {Directional({0, std::sin(kHalfTurn / 3), std::cos(kHalfTurn / 3)}, Rgba(0.4f, 0.3f, 0.2f))},
     kWhite,
     {{D_D3DRS_NORMALIZENORMALS, TRUE}},
     {0, 0, -1},
     kBothColors,
     0.5f,
     0.0f,
     true,
     {1, 1, 0}},
    {"non-affine world: the point lit is the homogeneous one",
     {Point({0.5f, 0, 0.5f}, Rgba(1, 1, 1), 2.0f, 0.0f, 0.0f, 1.5f)},
     kWhite,
     {{D_D3DRS_NORMALIZENORMALS, TRUE}},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.0f,
     true,
     {1, 1, 1},
     2.0f},
    {"non-affine world: normals through the inverse transpose, a local viewer's highlight",
     {WithSpecular(Point({0.5f, 0, 0}, Rgba(0.5f, 0.5f, 0.5f), 5.0f, 1, 0, 0), Rgba(0.6f, 0.6f, 0.6f))},
     Material(Rgba(1, 1, 1), {}, {}, Rgba(1, 1, 1), 8.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}, {D_D3DRS_LOCALVIEWER, TRUE}},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.0f,
     true,
     {1, 1, 1},
     0.5f},
    {"non-affine world with w below zero: the homogeneous point is drawn and lit",
     {WithAmbient(Point({0, 0, 0}, Rgba(0, 0, 0), 2.0f, 1, 0, 0), Rgba(0.25f, 0.5f, 0.75f))},
     Material(Rgba(1, 1, 1), Rgba(1, 1, 1), Rgba(0.1f, 0.2f, 0.3f)),
     {},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.0f,
     true,
     {1, 1, 1},
     -1.0f},
    {"long normals normalised",
     {Directional({0, 0, 1}, Rgba(0.5f, 0.5f, 0.5f))},
     kWhite,
     {{D_D3DRS_NORMALIZENORMALS, TRUE}},
     {0, 0, -3}},
    {"lights sum, eight at most", NineLights(), kWhite, {}},
    {"directional and point together",
     {Directional({0, 0, 1}, Rgba(0.25f, 0.0f, 0.5f)), Point({0, 0, 0}, Rgba(0.5f, 0.5f, 0.0f), 2.0f, 1, 0, 0)},
     kWhite,
     {}},
    {"point light with no attenuation, a colour channel zero",
     {WithAmbient(Point({0, 0, 0}, Rgba(0.5f, 0.0f, 0.25f), 2.0f, 0, 0, 0), Rgba(0.0f, 0.125f, 0.0f))},
     Material(Rgba(1, 1, 1), Rgba(1, 1, 1), Rgba(0.0f, 0.0f, 0.25f)),
     {}},
    {"spot with no attenuation",
     {[] {
       D_D3DLIGHT9 light = Spot(0.35f, 0.4f, 1.0f, 2.0f);
       light.Attenuation0 = 0.0f;
       return light;
     }()},
     kWhite,
     {}},
    {"no normals: emissive and ambient, with material sources",
     {WithAmbient(Directional({0, 0, 1}, Rgba(1, 1, 1)), Rgba(0.25f, 0.25f, 0.25f))},
     Material(Rgba(1, 1, 1), Rgba(0.1f, 0.1f, 0.1f), Rgba(0.1f, 0.2f, 0.3f)),
     {{D_D3DRS_AMBIENT, 0x00204060u}, {D_D3DRS_AMBIENTMATERIALSOURCE, D_D3DMCS_COLOR1}},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.0f,
     false},
    {"no normals: an attenuated point light's ambient, no specular",
     {WithSpecular(WithAmbient(Point({0, 0, 0}, Rgba(1, 1, 1), 2.0f, 0, 2, 0), Rgba(0.5f, 0.5f, 0.5f)),
                   Rgba(1, 1, 1))},
     Material(Rgba(1, 1, 1), Rgba(0.5f, 1.0f, 0.75f), Rgba(0, 0, 0), Rgba(1, 1, 1), 4.0f),
     {{D_D3DRS_SPECULARENABLE, TRUE}, {D_D3DRS_LOCALVIEWER, TRUE}},
     {0, 0, -1},
     kBothColors,
     1.0f,
     0.0f,
     false},
};

// How a declaration lays the vertices out; they carry the same position,
// normal and colours whatever the shape, and a draw reads them alike.
struct VertexShape {
  const char* name;
  bool four_float_position = false;  // FLOAT4 with w = 1 in place of FLOAT3
  bool colors_first = false;         // specular, diffuse, then the normal
  bool indexed = false;              // drawn through DrawIndexedPrimitiveUP
};
const VertexShape kDeclaredAsTheFvf{"declared in the FVF's order"};
const VertexShape kFourFloatPosition{"a FLOAT4 position", true};
const VertexShape kColorsFirst{"specular and diffuse before the normal", false, true};
const VertexShape kIndexed{"declared, drawn indexed", false, false, true};
// Null: the FVF code of the same vertices.
const VertexShape* const kShapes[] = {nullptr, &kDeclaredAsTheFvf, &kFourFloatPosition, &kColorsFirst, &kIndexed};

class D3d9LightingTest : public D3d9AlphaTargetTest {
 protected:
  // Draws the case's quad over the whole target and reads the pixel at its
  // centre; a shape gives the vertex layout by a vertex declaration
  // instead of an FVF code.
  std::uint32_t Draw(const LightingCase& c, const VertexShape* shape = nullptr) {
    for (DWORD index = 0; index < 16; ++index) device_->LightEnable(index, FALSE);
    for (std::size_t index = 0; index < c.lights.size(); ++index) {
      EXPECT_EQ(device_->SetLight(static_cast<DWORD>(index), &c.lights[index]), D_D3D_OK);
      EXPECT_EQ(device_->LightEnable(static_cast<DWORD>(index), TRUE), D_D3D_OK);
    }
    device_->SetMaterial(&c.material);
    States states = kBaseStates;
    for (const auto& [state, value] : c.states) states[state] = value;
    for (const auto& [state, value] : states) device_->SetRenderState(state, value);
    device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
    SetTransforms(c);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0, 1.0f, 0);
    DrawQuad(c.normals ? &c.normal : nullptr, c.colors, shape);
    return ReadTarget(target_)[(kHeight / 2) * kWidth + kWidth / 2];
  }

  // The world scales by `scale` and `stretch` and moves the quad to z =
  // kCameraZ - view_z, all times `homogeneous`; the view moves it by
  // view_z; the projection spreads the quad's few thousandths over the
  // target.
  void SetTransforms(const LightingCase& c) {
    Vec axes = c.stretch * c.scale;
    D_D3DMATRIX world{{{axes.x, 0, 0, 0}, {0, axes.y, 0, 0}, {0, 0, axes.z, 0}, {0, 0, kCameraZ - c.view_z, 1}}};
    for (auto& row : world.m) {
      for (float& element : row) element *= c.homogeneous;
    }
    D_D3DMATRIX view{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, c.view_z, 1}}};
    float spread = 1.0f / (kHalfSide * c.scale);
    D_D3DMATRIX projection{{{spread, 0, 0, 0}, {0, spread, 0, 0}, {0, 0, 0, 0}, {0, 0, 0.5f, 1}}};
    device_->SetTransform(D_D3DTS_WORLD, &world);
    device_->SetTransform(D_D3DTS_VIEW, &view);
    device_->SetTransform(D_D3DTS_PROJECTION, &projection);
  }

  // A quad of side 2 * kHalfSide in the z = 0 plane of object space, every
  // vertex with the same normal (none when null) and colours, in the FVF
  // those give or, with a shape, in a declaration of that shape.
  void DrawQuad(const Vec* normal, DWORD colors, const VertexShape* shape) {
    VertexShape fvf_order{};
    const VertexShape& order = shape ? *shape : fvf_order;
    std::vector<float> words;
    std::vector<D_D3DVERTEXELEMENT9> elements{
        {0, 0, order.four_float_position ? BYTE{D_D3DDECLTYPE_FLOAT4} : BYTE{D_D3DDECLTYPE_FLOAT3}, 0,
         D_D3DDECLUSAGE_POSITION, 0}};
    auto declare = [&](BYTE type, BYTE usage, BYTE index) {
      elements.push_back({0, static_cast<WORD>(words.size() * 4), type, 0, usage, index});
    };
    const std::pair<float, float> corners[] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (auto [x, y] : corners) {
      bool first = words.empty();
      words.insert(words.end(), {x * kHalfSide, y * kHalfSide, 0.0f});
      if (order.four_float_position) words.push_back(1.0f);
      auto add_normal = [&] {
        if (!normal) return;
        if (first) declare(D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_NORMAL, 0);
        words.insert(words.end(), {normal->x, normal->y, normal->z});
      };
      auto add_color = [&](DWORD flag, D_D3DCOLOR color, BYTE index) {
        if (!(colors & flag)) return;
        if (first) declare(D_D3DDECLTYPE_D3DCOLOR, D_D3DDECLUSAGE_COLOR, index);
        words.push_back(std::bit_cast<float>(color));
      };
      if (!order.colors_first) add_normal();
      if (order.colors_first) add_color(D_D3DFVF_SPECULAR, kVertexSpecular, 1);
      add_color(D_D3DFVF_DIFFUSE, kVertexDiffuse, 0);
      if (!order.colors_first) add_color(D_D3DFVF_SPECULAR, kVertexSpecular, 1);
      if (order.colors_first) add_normal();
    }
    elements.push_back(D_D3DDECL_END());
    D_IDirect3DVertexDeclaration9* declaration = nullptr;
    if (shape) {
      EXPECT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), D_D3D_OK);
      // Whichever of the two is set last gives the layout.
      device_->SetFVF(D_D3DFVF_XYZRHW | D_D3DFVF_TEX1);
      device_->SetVertexDeclaration(declaration);
    } else {
      device_->SetFVF(D_D3DFVF_XYZ | (normal ? D_D3DFVF_NORMAL : 0) | colors);
    }
    const UINT stride = static_cast<UINT>(words.size() / 4 * sizeof(float));
    const WORD indices[] = {0, 1, 2, 3};
    EXPECT_EQ(order.indexed ? device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 0, 4, 2, indices, D_D3DFMT_INDEX16,
                                                              words.data(), stride)
                            : device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, words.data(), stride),
              D_D3D_OK);
    if (declaration) declaration->Release();
  }

  static constexpr float kHalfSide = 0.001f;
};

TEST_F(D3d9LightingTest, LitColoursFollowTheLightingEquations) {
  for (const LightingCase& c : kCases) {
    std::uint32_t expected = Expected(c);
    std::uint32_t pixel = Draw(c);
    EXPECT_TRUE(wqtest::ColorsNear(pixel, expected, 2))
        << c.name << ": got " << std::hex << pixel << ", expected " << expected;
  }
}

// The values themselves, apart from the equations above: a light shining
// along the line of sight onto a surface facing the eye puts the brightest
// highlight there, near or far viewer alike.
TEST_F(D3d9LightingTest, LightAlongTheLineOfSightGivesFullHighlight) {
  LightingCase c{"highlight",
                 {WithSpecular(Directional({0, 0, 1}, {}), Rgba(1, 1, 1))},
                 Material(Rgba(0, 0, 0), {}, {}, Rgba(1, 1, 1), 30.0f),
                 {{D_D3DRS_SPECULARENABLE, TRUE}}};
  for (DWORD local_viewer : {FALSE, TRUE}) {
    c.states[D_D3DRS_LOCALVIEWER] = local_viewer;
    EXPECT_EQ(Draw(c) & 0xFFFFFFu, 0xFFFFFFu) << "local viewer " << local_viewer;
  }
}

// Each material colour taken from each vertex colour, the vertices carrying
// both, one or neither: a colour they lack leaves the material's in place,
// whether an FVF code or a vertex declaration gives their layout.
TEST_F(D3d9LightingTest, ColourSourcesFollowTheVertexLayout) {
  const D_D3DLIGHT9 light =
      WithSpecular(WithAmbient(Directional({0, 0.6f, 0.8f}, Rgba(0.5f, 0.4f, 0.3f)), Rgba(0.2f, 0.3f, 0.4f)),
                   Rgba(0.6f, 0.6f, 0.6f));
  const D_D3DMATERIAL9 material = Material(Rgba(0.3f, 0.5f, 0.7f, 0.6f), Rgba(0.6f, 0.2f, 0.4f), Rgba(0.1f, 0.0f, 0.2f),
                                           Rgba(0.5f, 0.7f, 0.2f), 4.0f);
  for (D_D3DRENDERSTATETYPE source : {D_D3DRS_DIFFUSEMATERIALSOURCE, D_D3DRS_AMBIENTMATERIALSOURCE,
                                      D_D3DRS_SPECULARMATERIALSOURCE, D_D3DRS_EMISSIVEMATERIALSOURCE}) {
    for (DWORD vertex_color : {D_D3DMCS_COLOR1, D_D3DMCS_COLOR2}) {
      for (DWORD colors : {DWORD{0}, D_D3DFVF_DIFFUSE, D_D3DFVF_SPECULAR, kBothColors}) {
        LightingCase c{
            "colour source", {light},
            material,        {{source, vertex_color}, {D_D3DRS_SPECULARENABLE, TRUE}, {D_D3DRS_LOCALVIEWER, TRUE}},
            {0, 0, -1},      colors};
        std::uint32_t expected = Expected(c);
        for (const VertexShape* shape : kShapes) {
          std::uint32_t pixel = Draw(c, shape);
          EXPECT_TRUE(wqtest::ColorsNear(pixel, expected, 2))
              << "state " << source << " source " << vertex_color << " colours " << std::hex << colors << " layout "
              << (shape ? shape->name : "FVF") << ": got " << pixel << ", expected " << expected;
        }
      }
    }
  }
}

TEST_F(D3d9LightingTest, WithLightingOffTheVertexColoursPassThrough) {
  LightingCase c{"unlit", {Directional({0, 0, 1}, Rgba(1, 1, 1))}, kWhite, {{D_D3DRS_LIGHTING, FALSE}}};
  EXPECT_EQ(Draw(c), kVertexDiffuse);
  c.states[D_D3DRS_SPECULARENABLE] = TRUE;
  EXPECT_EQ(Draw(c), 0x80E0A0A0u);  // diffuse plus the specular's colour
  EXPECT_EQ(Draw(c, &kDeclaredAsTheFvf), 0x80E0A0A0u);
  // Colours the vertices lack read as opaque white and zero.
  c.colors = 0;
  EXPECT_EQ(Draw(c), 0xFFFFFFFFu);
  EXPECT_EQ(Draw(c, &kDeclaredAsTheFvf), 0xFFFFFFFFu);
}

// Normals go through the upper 3 x 3 of the inverse transpose of the whole
// world-view matrix, its last column included: the projective world below
// takes the quad's normal to zero, leaving the directional light (light 0,
// never set: white, along +z) nothing to light, where the same world made
// affine lights the quad head on.
TEST_F(D3d9LightingTest, NormalsGoThroughTheWholeWorldViewMatrix) {
  const D_D3DMATRIX projective{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1}, {10, 10, 10, 0}}};
  const D_D3DMATRIX affine{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 10, 10, 1}}};
  struct Case {
    const char* name;
    D_D3DMATRIX world;
    DWORD normalize;
    std::uint32_t expected;
    D_D3DMATERIAL9 material{};
    D_D3DCOLOR ambient = 0;
  };
  // The emissive and ambient terms stand beside a zero normal: a normal
  // made undefined by normalising would take them away with it.
  const D_D3DMATERIAL9 glowing = Material({}, Rgba(0, 1, 0), Rgba(64 / 255.0f, 0, 0));
  const Case cases[] = {
      {"projective world: the normal becomes zero", projective, FALSE, 0x000000u},
      {"projective world, normals normalised: the zero normal stays zero", projective, TRUE, 0x000000u},
      {"zero normal, normalised, with emissive and ambient terms", projective, TRUE, 0x408000u, glowing, 0x008000u},
      {"the same world made affine: lit head on", affine, FALSE, 0x0000FFu},
  };
  const D_D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  device_->SetTransform(D_D3DTS_VIEW, &identity);
  device_->SetTransform(D_D3DTS_PROJECTION, &identity);
  device_->SetRenderState(D_D3DRS_LIGHTING, TRUE);
  device_->SetRenderState(D_D3DRS_CLIPPING, FALSE);
  device_->SetRenderState(D_D3DRS_ZENABLE, D_D3DZB_FALSE);
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  ASSERT_EQ(device_->LightEnable(0, TRUE), D_D3D_OK);
  struct Vertex {
    float x, y, z, nx, ny, nz;
    D_D3DCOLOR diffuse;
  };
  const Vertex quad[4] = {{-11, -9, -10, 0, 0, -1, 0xFF0000FFu},
                          {-9, -9, -10, 0, 0, -1, 0xFF0000FFu},
                          {-11, -11, -10, 0, 0, -1, 0xFF0000FFu},
                          {-9, -11, -10, 0, 0, -1, 0xFF0000FFu}};
  const WORD indices[] = {0, 1, 2, 3};
  device_->SetFVF(D_D3DFVF_XYZ | D_D3DFVF_NORMAL | D_D3DFVF_DIFFUSE);
  for (const Case& c : cases) {
    device_->SetTransform(D_D3DTS_WORLD, &c.world);
    device_->SetRenderState(D_D3DRS_NORMALIZENORMALS, c.normalize);
    device_->SetMaterial(&c.material);
    device_->SetRenderState(D_D3DRS_AMBIENT, c.ambient);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 0, 4, 2, indices, D_D3DFMT_INDEX16, quad,
                                              sizeof quad[0]),
              D_D3D_OK);
    std::uint32_t pixel = ReadTarget(target_)[(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFFu;
    EXPECT_EQ(pixel, c.expected) << c.name << ": got " << std::hex << pixel;
  }
}

// A declaration may put elements in any stream. A stream that holds no
// data (every stream but 0 of a draw from user memory, unless a vertex
// buffer is set on it) reads as zero, and its colours count as present: a
// material source naming one takes the zero, not the material. A stream
// with a vertex buffer set is read from that buffer. With no light on, the
// colour is the emissive source plus the ambient source times the white
// ambient light.
TEST_F(D3d9LightingTest, ColoursInOtherStreamsReadAsZeroOrFromTheirBuffer) {
  constexpr D_D3DCOLOR kBufferColor = 0xFF00FF00u;
  struct Case {
    const char* name;
    WORD diffuse_stream, specular_stream;  // 0: at offset 12 of user memory
    DWORD ambient_source, emissive_source;
    std::uint32_t expected;
    bool buffer_on_stream_1 = false;
  };
  const Case cases[] = {
      {"diffuse in stream 1", 1, 0, D_D3DMCS_COLOR1, D_D3DMCS_COLOR2, 0xFF0000u},
      {"diffuse in stream 1, emissive from the material", 1, 0, D_D3DMCS_COLOR1, D_D3DMCS_MATERIAL, 0x000040u},
      {"diffuse in stream 1, ambient from the material", 1, 0, D_D3DMCS_MATERIAL, D_D3DMCS_COLOR2, 0xFF0080u},
      {"specular in stream 2", 0, 2, D_D3DMCS_COLOR1, D_D3DMCS_COLOR2, 0xFF0000u},
      {"specular in stream 2, emissive from the material", 0, 2, D_D3DMCS_COLOR1, D_D3DMCS_MATERIAL, 0xFF0040u},
      {"specular in stream 2, ambient from the material", 0, 2, D_D3DMCS_MATERIAL, D_D3DMCS_COLOR2, 0x000080u},
      {"both colours in streams 1 and 2", 1, 2, D_D3DMCS_COLOR1, D_D3DMCS_COLOR2, 0x000000u},
      {"diffuse in stream 1 from its vertex buffer", 1, 0, D_D3DMCS_COLOR1, D_D3DMCS_COLOR2, 0xFFFF00u, true},
  };
  const D_D3DMATERIAL9 material = Material({}, Rgba(0, 0, 0.5f, 0), Rgba(0, 0, 0.25f, 0));
  device_->SetMaterial(&material);
  for (const auto& [state, value] : kBaseStates) device_->SetRenderState(state, value);
  device_->SetRenderState(D_D3DRS_AMBIENT, 0xFFFFFFFFu);
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  const D_D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (D_D3DTRANSFORMSTATETYPE transform : {D_D3DTS_WORLD, D_D3DTS_VIEW, D_D3DTS_PROJECTION}) {
    device_->SetTransform(transform, &identity);
  }
  // The buffer's colours start two vertices in, where the stream's offset
  // points: read from the start, the colour at the centre (between
  // vertices 1 and 2) would be half white.
  constexpr UINT kOffset = 2 * sizeof(D_D3DCOLOR);
  D_IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(D_D3DCOLOR), 0, 0, D_D3DPOOL_MANAGED, &buffer, nullptr), D_D3D_OK);
  void* locked = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &locked, 0), D_D3D_OK);
  const D_D3DCOLOR buffer_colors[6] = {0xFFFFFFFFu,  0xFFFFFFFFu,  kBufferColor,
                                       kBufferColor, kBufferColor, kBufferColor};
  std::memcpy(locked, buffer_colors, sizeof buffer_colors);
  buffer->Unlock();
  struct Vertex {
    float x, y, z;
    D_D3DCOLOR color;
  };
  const Vertex quad[4] = {
      {-1, 1, 0.5f, 0xFFFF0000u}, {1, 1, 0.5f, 0xFFFF0000u}, {-1, -1, 0.5f, 0xFFFF0000u}, {1, -1, 0.5f, 0xFFFF0000u}};
  for (const Case& c : cases) {
    std::vector<D_D3DVERTEXELEMENT9> elements{{0, 0, D_D3DDECLTYPE_FLOAT3, 0, D_D3DDECLUSAGE_POSITION, 0}};
    auto color_offset = [](WORD stream) { return static_cast<WORD>(stream == 0 ? 12 : 0); };
    elements.push_back(
        {c.specular_stream, color_offset(c.specular_stream), D_D3DDECLTYPE_D3DCOLOR, 0, D_D3DDECLUSAGE_COLOR, 1});
    elements.push_back(
        {c.diffuse_stream, color_offset(c.diffuse_stream), D_D3DDECLTYPE_D3DCOLOR, 0, D_D3DDECLUSAGE_COLOR, 0});
    elements.push_back(D_D3DDECL_END());
    D_IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), D_D3D_OK);
    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(1, c.buffer_on_stream_1 ? buffer : nullptr, kOffset, sizeof(D_D3DCOLOR));
    device_->SetRenderState(D_D3DRS_AMBIENTMATERIALSOURCE, c.ambient_source);
    device_->SetRenderState(D_D3DRS_EMISSIVEMATERIALSOURCE, c.emissive_source);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0, 1.0f, 0);
    EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3D_OK) << c.name;
    std::uint32_t pixel = ReadTarget(target_)[(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFFu;
    EXPECT_TRUE(wqtest::ColorsNear(pixel, c.expected, 1))
        << c.name << ": got " << std::hex << pixel << ", expected " << c.expected;
    device_->SetVertexDeclaration(nullptr);
    declaration->Release();
  }
  // A buffer that holds fewer vertices past its offset than the draw
  // reads, or a stride shorter than the element, refuses the draw.
  std::vector<D_D3DVERTEXELEMENT9> elements{{0, 0, D_D3DDECLTYPE_FLOAT3, 0, D_D3DDECLUSAGE_POSITION, 0},
                                            {1, 0, D_D3DDECLTYPE_D3DCOLOR, 0, D_D3DDECLUSAGE_COLOR, 0},
                                            D_D3DDECL_END()};
  D_IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), D_D3D_OK);
  device_->SetVertexDeclaration(declaration);
  device_->SetStreamSource(1, buffer, kOffset + sizeof(D_D3DCOLOR), sizeof(D_D3DCOLOR));
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3DERR_INVALIDCALL);
  device_->SetStreamSource(1, buffer, 0, 2);
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3DERR_INVALIDCALL);
  device_->SetStreamSource(1, buffer, 0, sizeof(D_D3DCOLOR));
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3D_OK);
  device_->SetVertexDeclaration(nullptr);
  declaration->Release();
  device_->SetStreamSource(1, nullptr, 0, 0);
  buffer->Release();
}

TEST_F(D3d9LightingTest, CapsReportTheLightingTheDeviceDoes) {
  D_D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D_D3D_OK);
  EXPECT_EQ(caps.MaxActiveLights, 8u);
  for (DWORD flag : {D_D3DVTXPCAPS_DIRECTIONALLIGHTS, D_D3DVTXPCAPS_POSITIONALLIGHTS, D_D3DVTXPCAPS_LOCALVIEWER,
                     D_D3DVTXPCAPS_MATERIALSOURCE7}) {
    EXPECT_TRUE(caps.VertexProcessingCaps & flag) << flag;
  }
}

}  // namespace
