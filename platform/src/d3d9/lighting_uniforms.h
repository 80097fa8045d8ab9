// The values the lighting code reads: the material, the ambient light and
// the active lights, carried into camera space.
#pragma once

#include <array>

#include "d3d9/device_state.h"
#include "d3d9/lighting_program.h"

namespace wqplat {

struct LightingUniforms {
  std::array<float, 9> normal_matrix;  // mat3 taking object-space normals to camera space
  std::array<float, kLightingVectors * 4> vectors;
};

// `world_view` is the state's world times view matrix.
LightingUniforms MakeLightingUniforms(const DeviceState& state, const D_D3DMATRIX& world_view);

}  // namespace wqplat
