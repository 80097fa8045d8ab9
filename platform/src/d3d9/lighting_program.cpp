// The GLSL of fixed-function vertex lighting, computed in camera space,
// and the key word that selects it.
#include "d3d9/lighting_program.h"

namespace wqplat {
namespace {

// Layout of the lighting key word.
enum LightingFlag : std::uint32_t { kLit = 1, kLocalViewer = 2, kNormalize = 4, kLitSpecular = 8, kNormals = 16 };
constexpr int kSourceShift = 5;  // 2 bits for each of kSourceStates
constexpr int kTypeShift = 13;   // 2 bits for each active light: 0 when none

// In the order of the material's vectors, kMaterialDiffuse to kMaterialEmissive.
constexpr D_D3DRENDERSTATETYPE kSourceStates[] = {D_D3DRS_DIFFUSEMATERIALSOURCE, D_D3DRS_AMBIENTMATERIALSOURCE,
                                                  D_D3DRS_SPECULARMATERIALSOURCE, D_D3DRS_EMISSIVEMATERIALSOURCE};

// A vertex colour replaces a material colour only when the vertices carry it.
DWORD EffectiveSource(const DeviceState& state, D_D3DRENDERSTATETYPE which) {
  DWORD source = state.render[which];
  if (!state.render[D_D3DRS_COLORVERTEX]) return D_D3DMCS_MATERIAL;
  if (source == D_D3DMCS_COLOR1 && state.layout.Has(kDiffuseSlot)) return source;
  if (source == D_D3DMCS_COLOR2 && state.layout.Has(kSpecularSlot)) return source;
  return D_D3DMCS_MATERIAL;
}

std::string Vector(int index) { return "u_lighting[" + std::to_string(index) + "]"; }

// The colour a material vector (kMaterialDiffuse to kMaterialEmissive) takes.
std::string SourceColor(std::uint32_t word, LightingVector material) {
  switch (word >> (kSourceShift + 2 * material) & 3) {
    case D_D3DMCS_COLOR1: return "a_diffuse";
    case D_D3DMCS_COLOR2: return "a_specular";
    default: return Vector(material);
  }
}

// One light's share added to the sums, with `strength` its attenuation
// times its spot factor.
std::string LightTerms(std::uint32_t word, int light, DWORD type) {
  auto at = [&](LightVector vector) { return Vector(kFirstLightVector + light * kLightVectors + vector); };
  std::string code = "  {\n";
  if (type == D_D3DLIGHT_DIRECTIONAL) {
    code += "    vec3 l = -" + at(kLightDirection) + ".xyz;\n    float strength = 1.0;\n";
  } else {
    code += "    vec3 to_light = " + at(kLightPosition) + ".xyz - position;\n" +
            "    float d = length(to_light);\n"
            "    vec3 l = d > 0.0 ? to_light / d : vec3(0.0);\n"
            "    float attenuation = dot(" +
            at(kLightAttenuation) +
            ".xyz, vec3(1.0, d, d * d));\n"
            // Attenuation factors summing to zero (all three zero, or only
            // distance terms at the light itself) would divide by zero, and
            // the infinity, times a zero colour or angle, would put NaN on
            // screen: such a light shines unattenuated.
            "    float strength = d > " +
            at(kLightPosition) + ".w ? 0.0 : attenuation != 0.0 ? 1.0 / attenuation : 1.0;\n";
    if (type == D_D3DLIGHT_SPOT) {
      code += "    strength *= spot_factor(dot(-l, " + at(kLightDirection) + ".xyz), " + at(kLightCone) + ".xy, " +
              at(kLightDirection) + ".w);\n";
    }
  }
  code += "    ambient += strength * " + at(kLightAmbient) + ".rgb;\n" +
          "    diffuse += strength * max(dot(normal, l), 0.0) * " + at(kLightDiffuse) + ".rgb;\n";
  if (word & kLitSpecular) {
    code += "    specular += strength * specular_factor(normal, l, view) * " + at(kLightSpecular) + ".rgb;\n";
  }
  return code + "  }\n";
}

}  // namespace

std::vector<const D_D3DLIGHT9*> ActiveLights(const DeviceState& state) {
  std::vector<const D_D3DLIGHT9*> lights;
  for (const auto& [index, light] : state.lights) {
    if (!light.enabled) continue;
    lights.push_back(&light.light);
    if (lights.size() == kMaxActiveLights) break;
  }
  return lights;
}

std::uint32_t LightingKeyWord(const DeviceState& state, bool pretransformed) {
  const auto& render = state.render;
  if (pretransformed || !render[D_D3DRS_LIGHTING]) return 0;
  std::uint32_t word = kLit;
  if (state.layout.Has(kNormalSlot)) word |= kNormals;
  if (render[D_D3DRS_LOCALVIEWER]) word |= kLocalViewer;
  if (render[D_D3DRS_NORMALIZENORMALS]) word |= kNormalize;
  if (render[D_D3DRS_SPECULARENABLE]) word |= kLitSpecular;
  for (int material = kMaterialDiffuse; material <= kMaterialEmissive; ++material) {
    word |= EffectiveSource(state, kSourceStates[material]) << (kSourceShift + 2 * material);
  }
  std::vector<const D_D3DLIGHT9*> lights = ActiveLights(state);
  for (std::size_t light = 0; light < lights.size(); ++light) {
    word |= static_cast<std::uint32_t>(lights[light]->Type) << (kTypeShift + 2 * light);
  }
  return word;
}

std::string LightingDeclarations(std::uint32_t word) {
  std::string source;
  if (word & kNormals) {
    source =
        "layout(location = " + std::to_string(kNormalSlot) + ") in vec3 a_normal;\nuniform mat3 u_normal_matrix;\n";
  }
  source += "uniform vec4 u_lighting[" + std::to_string(kLightingVectors) +
            "];\n"
            // 1 inside the inner cone, 0 outside the outer one.
            "float spot_factor(float rho, vec2 cone, float falloff) {\n"
            "  if (rho > cone.x) return 1.0;\n"
            "  if (rho <= cone.y) return 0.0;\n"
            "  return pow((rho - cone.y) / (cone.x - cone.y), falloff);\n"
            "}\n";
  if (word & kLitSpecular) {
    // (N.H)^power with H halfway between the light and the eye. A surface
    // facing away from the light catches no highlight, nor does one lit
    // from straight behind the eye's direction, where H is undefined.
    source +=
        "float specular_factor(vec3 normal, vec3 l, vec3 view) {\n"
        "  vec3 halfway = l + view;\n"
        "  if (dot(normal, l) <= 0.0 || dot(halfway, halfway) == 0.0) return 0.0;\n"
        "  float n_dot_h = dot(normal, normalize(halfway));\n"
        "  return n_dot_h > 0.0 ? pow(n_dot_h, " +
        Vector(kMaterialPower) + ".x) : 0.0;\n}\n";
  }
  return source;
}

std::string LightingStatements(std::uint32_t word, bool specular_out) {
  // Vertices without normals take a zero one: no light then falls on them
  // as diffuse or specular, and they keep the emissive and ambient terms.
  // A normal the matrix made zero stays zero when normalised.
  std::string code =
      "  vec3 normal = " + std::string(word & kNormals ? "u_normal_matrix * a_normal" : "vec3(0.0)") + ";\n";
  if ((word & kNormals) && (word & kNormalize)) {
    code += "  if (dot(normal, normal) > 0.0) normal = normalize(normal);\n";
  }
  if (word & kLitSpecular) {
    // Towards the eye: from the vertex, or, for a distant viewer, against
    // the camera's line of sight (+z).
    code += std::string("  vec3 view = ") + (word & kLocalViewer ? "normalize(-position)" : "vec3(0.0, 0.0, -1.0)") +
            ";\n  vec3 specular = vec3(0.0);\n";
  }
  code += "  vec3 ambient = " + Vector(kAmbientLight) + ".rgb;\n  vec3 diffuse = vec3(0.0);\n";
  for (int light = 0; light < kMaxActiveLights; ++light) {
    DWORD type = word >> (kTypeShift + 2 * light) & 3;
    if (type != 0) code += LightTerms(word, light, type);
  }
  std::string material_diffuse = SourceColor(word, kMaterialDiffuse);
  code += "  v_diffuse = clamp(vec4(" + SourceColor(word, kMaterialEmissive) + ".rgb + " +
          SourceColor(word, kMaterialAmbient) + ".rgb * ambient + " + material_diffuse + ".rgb * diffuse, " +
          material_diffuse + ".a), 0.0, 1.0);\n";
  if (specular_out) {
    std::string material_specular = SourceColor(word, kMaterialSpecular);
    code += word & kLitSpecular ? "  v_specular = clamp(vec4(" + material_specular + ".rgb * specular, " +
                                      material_specular + ".a), 0.0, 1.0);\n"
                                : std::string("  v_specular = vec4(0.0);\n");
  }
  return code;
}

}  // namespace wqplat
