// The GLSL of fixed-function fog. The fog factor f (1: no fog) either
// comes per vertex (computed from the camera-space distance, or taken from
// the specular colour's alpha) and is interpolated, or per pixel from the
// pixel's depth (table fog); the colour becomes mix(fog colour, colour, f).
#include "d3d9/fog_program.h"

#include <bit>

#include "d3d9/gl_state_names.h"

namespace wqplat {
namespace {

// Layout of the fog key word: the source in bits 0-1, the formula (a
// D3DFOGMODE) in bits 2-3, then flags.
enum FogSource : std::uint32_t { kSpecularAlphaFog = 1, kVertexFog = 2, kTableFog = 3 };
constexpr int kModeShift = 2;
enum FogFlag : std::uint32_t { kRangeFog = 16, kEyeDepthFog = 32 };

bool IsFormula(DWORD mode) { return mode >= D_D3DFOG_EXP && mode <= D_D3DFOG_LINEAR; }

FogSource Source(std::uint32_t word) { return static_cast<FogSource>(word & 3); }

// A projection whose last column is not (0, 0, 0, 1) gives w the eye
// depth, which table fog then measures in place of the depth-buffer z, so
// that fog start and end stay camera-space distances.
bool EyeDepthProjection(const D_D3DMATRIX& projection) {
  return projection.m[0][3] != 0.0f || projection.m[1][3] != 0.0f || projection.m[2][3] != 0.0f ||
         projection.m[3][3] != 1.0f;
}

// fog_factor(d): the formula of the key word's mode for a distance d,
// clamped to 0..1.
std::string FactorFunction(std::uint32_t word) {
  std::string body;
  switch (word >> kModeShift & 3) {
    case D_D3DFOG_EXP: body = "  return clamp(exp(-d * u_fog.z), 0.0, 1.0);\n"; break;
    case D_D3DFOG_EXP2: body = "  float x = d * u_fog.z;\n  return clamp(exp(-x * x), 0.0, 1.0);\n"; break;
    default:
      // (end - d) / (end - start): a reversed range just turns the ramp
      // round. Start equal to end, where the division would give
      // infinities and, at that distance itself, NaN, fogs vertices fully
      // at any distance; per pixel the ramp becomes a step, the limit of a
      // narrowing range: no fog before that distance, full fog from it on.
      body = std::string("  float range = u_fog.y - u_fog.x;\n") +
             (Source(word) == kVertexFog ? "  if (range == 0.0) return 0.0;\n"
                                         : "  if (range == 0.0) return d < u_fog.y ? 1.0 : 0.0;\n") +
             "  return clamp((u_fog.y - d) / range, 0.0, 1.0);\n";
      break;
  }
  return "float fog_factor(float d) {\n" + body + "}\n";
}

}  // namespace

std::uint32_t FogKeyWord(const DeviceState& state, bool pretransformed) {
  const auto& render = state.render;
  if (!render[D_D3DRS_FOGENABLE]) return 0;
  DWORD table = render[D_D3DRS_FOGTABLEMODE];
  if (IsFormula(table)) {
    std::uint32_t word = kTableFog | table << kModeShift;
    // Pre-transformed vertices have no eye depth to speak of: their z is used.
    if (!pretransformed && EyeDepthProjection(state.projection)) word |= kEyeDepthFog;
    return word;
  }
  // Without a formula to compute, and always for pre-transformed vertices,
  // the factor is the one the vertex brings in its specular alpha.
  DWORD vertex = render[D_D3DRS_FOGVERTEXMODE];
  if (pretransformed || !IsFormula(vertex)) return kSpecularAlphaFog;
  std::uint32_t word = kVertexFog | vertex << kModeShift;
  if (render[D_D3DRS_RANGEFOGENABLE]) word |= kRangeFog;
  return word;
}

std::string FogVertexDeclarations(std::uint32_t word) {
  switch (Source(word)) {
    case kSpecularAlphaFog: return "out float v_fog;\n";
    case kVertexFog: return "uniform vec4 u_fog;\nout float v_fog;\n" + FactorFunction(word);
    default: return "";
  }
}

std::string FogVertexStatements(std::uint32_t word) {
  switch (Source(word)) {
    case kSpecularAlphaFog: return "  v_fog = a_specular.a;\n";
    // The distance along the line of sight, whichever way a right-handed
    // camera makes its z run.
    case kVertexFog:
      return std::string("  v_fog = fog_factor(") + (word & kRangeFog ? "length(position)" : "abs(position.z)") +
             ");\n";
    default: return "";
  }
}

std::string FogFragmentDeclarations(std::uint32_t word) {
  std::string source = "uniform vec4 u_fog_color;\n";
  if (Source(word) == kTableFog) return source + "uniform vec4 u_fog;\n" + FactorFunction(word);
  return source + "in float v_fog;\n";
}

std::string FogFragmentStatements(std::uint32_t word) {
  std::string factor = "v_fog";
  if (Source(word) == kTableFog) {
    // The depth the pixel gets: with clipping off, primitives beyond the
    // depth range are held at its limits.
    factor = std::string("fog_factor(") +
             (word & kEyeDepthFog ? "1.0 / gl_FragCoord.w" : "clamp(gl_FragCoord.z, 0.0, 1.0)") + ")";
  }
  return "  current.rgb = mix(u_fog_color.rgb, current.rgb, " + factor + ");\n";
}

FogUniforms MakeFogUniforms(const DeviceState& state) {
  const auto& render = state.render;
  FogUniforms uniforms{};
  uniforms.range = {std::bit_cast<float>(render[D_D3DRS_FOGSTART]), std::bit_cast<float>(render[D_D3DRS_FOGEND]),
                    std::bit_cast<float>(render[D_D3DRS_FOGDENSITY]), 0.0f};
  ArgbToFloats(render[D_D3DRS_FOGCOLOR], uniforms.color.data());
  return uniforms;
}

}  // namespace wqplat
