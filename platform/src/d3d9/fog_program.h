// Fixed-function fog in the generated programs: the key word that selects
// its code, the GLSL of that code, and the values of its uniforms.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "d3d9/device_state.h"

namespace wqplat {

// What of the fog changes the generated code; 0 when draws are not fogged.
std::uint32_t FogKeyWord(const DeviceState& state, bool pretransformed);

// The declarations and statements of each shader for a nonzero key word.
// The vertex statements set the factor that the fragment statements read;
// the fragment statements mix the fog colour into `current`.
std::string FogVertexDeclarations(std::uint32_t word);
std::string FogVertexStatements(std::uint32_t word);
std::string FogFragmentDeclarations(std::uint32_t word);
std::string FogFragmentStatements(std::uint32_t word);

// u_fog: start, end, density, 0; u_fog_color: red, green, blue, alpha.
struct FogUniforms {
  std::array<float, 4> range;
  std::array<float, 4> color;
};
FogUniforms MakeFogUniforms(const DeviceState& state);

}  // namespace wqplat
