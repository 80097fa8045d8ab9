// Fixed-function vertex lighting in the generated programs: the key word
// that selects its code, the GLSL of that code, and the layout of the
// uniform vectors it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9/device_state.h"

namespace wqplat {

inline constexpr int kMaxActiveLights = 8;

// The enabled lights that light vertices, in index order, at most
// kMaxActiveLights of them.
std::vector<const D_D3DLIGHT9*> ActiveLights(const DeviceState& state);

// What of the lighting changes the generated code; 0 when a draw of
// vertices in the state's FVF is not lit.
std::uint32_t LightingKeyWord(const DeviceState& state, bool pretransformed);

// The vertex shader's lighting declarations and functions, and the
// statements setting v_diffuse (and v_specular when `specular_out`), for a
// nonzero key word. The statements read `position`, the vertex in camera
// space, which the shader computes before them.
std::string LightingDeclarations(std::uint32_t word);
std::string LightingStatements(std::uint32_t word, bool specular_out);

// Layout of u_lighting, an array of vec4: the material, the ambient light,
// then kLightVectors for each active light.
enum LightingVector {
  kMaterialDiffuse,
  kMaterialAmbient,
  kMaterialSpecular,
  kMaterialEmissive,
  kAmbientLight,
  kMaterialPower,  // x
  kFirstLightVector
};
enum LightVector {
  kLightDiffuse,
  kLightSpecular,
  kLightAmbient,
  kLightPosition,     // xyz in camera space, w: range
  kLightDirection,    // xyz normalised in camera space, w: falloff
  kLightAttenuation,  // xyz: constant, linear and quadratic
  kLightCone,         // x, y: cosines of half the inner and outer angles
  kLightVectors
};
inline constexpr int kLightingVectors = kFirstLightVector + kMaxActiveLights * kLightVectors;

}  // namespace wqplat
