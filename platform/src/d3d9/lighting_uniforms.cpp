// Light and material values for the lighting uniforms.
#include "d3d9/lighting_uniforms.h"

#include <cmath>

#include "d3d9/gl_state_names.h"

namespace wqplat {
namespace {

// (x, y, z, w) as a row times the matrix: a point with w = 1, a direction with 0.
D_D3DVECTOR Transform(const D_D3DVECTOR& v, float w, const D_D3DMATRIX& m) {
  float out[3];
  for (int column = 0; column < 3; ++column) {
    out[column] = v.x * m.m[0][column] + v.y * m.m[1][column] + v.z * m.m[2][column] + w * m.m[3][column];
  }
  return {out[0], out[1], out[2]};
}

// The signed determinant of the 3 x 3 matrix left when `row` and `column`
// are struck out of m.
float Cofactor(const D_D3DMATRIX& m, int row, int column) {
  int rows[3], columns[3];
  for (int i = 0, r = 0, c = 0; i < 4; ++i) {
    if (i != row) rows[r++] = i;
    if (i != column) columns[c++] = i;
  }
  auto at = [&](int r, int c) { return m.m[rows[r]][columns[c]]; };
  float minor = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  return (row + column) % 2 == 0 ? minor : -minor;
}

D_D3DVECTOR Normalized(const D_D3DVECTOR& v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? D_D3DVECTOR{v.x / length, v.y / length, v.z / length} : v;
}

}  // namespace

LightingUniforms MakeLightingUniforms(const DeviceState& state, const D_D3DMATRIX& world_view) {
  LightingUniforms uniforms{};
  // Normals go through the upper 3 x 3 of the inverse transpose of the
  // whole 4 x 4 world-view matrix, which keeps them perpendicular under
  // non-uniform scaling: for row vectors that is the matrix of cofactors
  // over the determinant. For an affine matrix it is the inverse transpose
  // of the upper 3 x 3 alone; a projective one may turn normals anywhere,
  // to zero included. A singular matrix has no inverse, but its cofactors
  // still take a normal to one perpendicular to what the matrix makes of
  // the surface (a flattened quad keeps facing the way it faced), so they
  // serve alone; normals made zero would leave the surface unlit.
  float determinant = 0.0f;
  for (int column = 0; column < 4; ++column) determinant += world_view.m[0][column] * Cofactor(world_view, 0, column);
  float inverse = determinant != 0.0f ? 1.0f / determinant : 1.0f;
  for (int i = 0; i < 9; ++i) uniforms.normal_matrix[i] = Cofactor(world_view, i / 3, i % 3) * inverse;

  auto vector = [&](int index) { return &uniforms.vectors[static_cast<std::size_t>(index) * 4]; };
  auto color = [&](int index, const D_D3DCOLORVALUE& value) {
    float* out = vector(index);
    out[0] = value.r, out[1] = value.g, out[2] = value.b, out[3] = value.a;
  };
  auto xyzw = [&](int index, const D_D3DVECTOR& v, float w) {
    float* out = vector(index);
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = w;
  };
  const D_D3DMATERIAL9& material = state.material;
  color(kMaterialDiffuse, material.Diffuse);
  color(kMaterialAmbient, material.Ambient);
  color(kMaterialSpecular, material.Specular);
  color(kMaterialEmissive, material.Emissive);
  ArgbToFloats(state.render[D_D3DRS_AMBIENT], vector(kAmbientLight));
  vector(kMaterialPower)[0] = material.Power;

  std::vector<const D_D3DLIGHT9*> lights = ActiveLights(state);
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const D_D3DLIGHT9& light = *lights[i];
    int base = kFirstLightVector + static_cast<int>(i) * kLightVectors;
    color(base + kLightDiffuse, light.Diffuse);
    color(base + kLightSpecular, light.Specular);
    color(base + kLightAmbient, light.Ambient);
    xyzw(base + kLightPosition, Transform(light.Position, 1.0f, state.view), light.Range);
    xyzw(base + kLightDirection, Normalized(Transform(light.Direction, 0.0f, state.view)), light.Falloff);
    xyzw(base + kLightAttenuation, {light.Attenuation0, light.Attenuation1, light.Attenuation2}, 0.0f);
    vector(base + kLightCone)[0] = std::cos(light.Theta / 2.0f);
    vector(base + kLightCone)[1] = std::cos(light.Phi / 2.0f);
  }
  return uniforms;
}

}  // namespace wqplat
