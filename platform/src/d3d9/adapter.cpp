// Probing the OpenGL driver for the adapter's capabilities and formats.
#include "d3d9/adapter.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

#include "d3d9/d3d9_controls.h"
#include "d3d9/gl_core.h"
#include "d3d9/gl_state_names.h"
#include "d3d9/lighting_program.h"
#include "d3d9/pixel_format.h"
#include "user32/window_system.h"
#include "user32/x11_connection_loss.h"

namespace wqplat {
namespace {

// Walks the indexed extension list one entry at a time with an exact string match, which is the
// only form a core-profile context offers; it needs a current GL context, so it is called only
// from Probe while the temporary context is current.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
    if (extension && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// Asks the driver through a hidden 1 by 1 window and a 3.3 core context, built on the display
// thread; if the window system, the window or the context cannot be made, the default-constructed
// GlDriver is returned.
GlDriver Probe() {
  GlDriver driver;
  if (!EnsureWindowSystem()) return driver;
  const bool reached = CallOnDisplay([&] {
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Saved beforehand because SDL_GL_CreateContext makes the new context current, which would
    // otherwise leave the caller's thread pointing at a deleted context.
    SDL_GLContext previous_context = SDL_GL_GetCurrentContext();
    SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context) {
      driver.available = true;
      driver.s3tc = HasExtension("GL_EXT_texture_compression_s3tc");
      driver.anisotropy =
          HasExtension("GL_EXT_texture_filter_anisotropic") || HasExtension("GL_ARB_texture_filter_anisotropic");
      // Restored before the delete, so whatever context was current when probing began is current
      // again afterwards.
      SDL_GL_MakeCurrent(previous_window, previous_context);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  });
  // A display lost while the driver was asked tells nothing of it.
  return reached ? driver : GlDriver{};
}

// Describes a fixed-function-only adapter; MaxAnisotropy is the one field that depends on the
// driver, through the cached probe.
D_D3DCAPS9 OwnCaps() {
  D_D3DCAPS9 caps{};
  caps.DeviceType = D_D3DDEVTYPE_HAL;
  caps.PresentationIntervals = D_D3DPRESENT_INTERVAL_CAPS;
  // Pre-transformed vertices outside the depth range are clipped.
  caps.PrimitiveMiscCaps = D_D3DPMISCCAPS_CULLNONE | D_D3DPMISCCAPS_CULLCW | D_D3DPMISCCAPS_CULLCCW |
                           D_D3DPMISCCAPS_CLIPTLVERTS | D_D3DPMISCCAPS_TSSARGTEMP | D_D3DPMISCCAPS_BLENDOP;
  // Every stage operation but the two bump-mapping ones.
  for (DWORD op = D_D3DTOP_DISABLE; op <= D_D3DTOP_LERP; ++op) {
    // The loop sets one bit per operation from DISABLE to LERP, skipping only the two bump-mapping
    // operations, so programs that test for them see them missing.
    if (op != D_D3DTOP_BUMPENVMAP && op != D_D3DTOP_BUMPENVMAPLUMINANCE) {
      caps.TextureOpCaps |= D_D3DTEXOPCAPS_OF(op);
    }
  }
  caps.DevCaps2 = D_D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
  caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;         // every comparison
  caps.SrcBlendCaps = caps.DestBlendCaps = 0x1FFF;  // factors 1 to 13
  caps.TextureCaps =
      D_D3DPTEXTURECAPS_PERSPECTIVE | D_D3DPTEXTURECAPS_ALPHA | D_D3DPTEXTURECAPS_MIPMAP | D_D3DPTEXTURECAPS_VOLUMEMAP;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 2048;
  caps.MaxVolumeExtent = 256;
  caps.MaxTextureAspectRatio = 2048;
  // 16 if either the EXT or the ARB anisotropic extension was found, else 1, which tells programs
  // that anisotropic filtering is unavailable.
  caps.MaxAnisotropy = ProbeGlDriver().anisotropy ? 16 : 1;
  caps.MaxVertexW = 1e10f;
  caps.FVFCaps = 8;  // texture coordinate sets
  caps.MaxTextureBlendStages = D_D3DMAXTEXTURESTAGES;
  caps.MaxSimultaneousTextures = D_D3DMAXTEXTURESTAGES;
  caps.MaxActiveLights = kMaxActiveLights;
  caps.VertexProcessingCaps = D_D3DVTXPCAPS_MATERIALSOURCE7 | D_D3DVTXPCAPS_DIRECTIONALLIGHTS |
                              D_D3DVTXPCAPS_POSITIONALLIGHTS | D_D3DVTXPCAPS_LOCALVIEWER;
  caps.RasterCaps = D_D3DPRASTERCAPS_FOGVERTEX | D_D3DPRASTERCAPS_FOGTABLE | D_D3DPRASTERCAPS_FOGRANGE |
                    D_D3DPRASTERCAPS_WFOG | D_D3DPRASTERCAPS_ZFOG;
  caps.MaxPointSize = 1.0f;
  caps.MaxPrimitiveCount = kMaxPrimitiveCount;
  caps.MaxVertexIndex = kMaxVertexIndex;
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 255;
  caps.VertexShaderVersion = 0xFFFE0000u;  // version 0: fixed function only
  caps.PixelShaderVersion = 0xFFFF0000u;
  caps.NumberOfAdaptersInGroup = 1;
  caps.NumSimultaneousRTs = 1;
  return caps;
}

// Unknown formats count as non-color, so a render target in a format the table lacks is refused.
bool IsColorFormat(D_D3DFORMAT format) {
  const PixelFormat* found = FindPixelFormat(format);
  return found && found->kind == FormatKind::kColor;
}

}  // namespace

// The function-local static makes the probe run once, even with concurrent callers; a failed probe
// stays cached for the life of the process.
const GlDriver& ProbeGlDriver() {
  static const GlDriver driver = Probe();
  return driver;
}

// A caps block set through the controls replaces these caps whole; no fields are merged with
// OwnCaps.
D_D3DCAPS9 AdapterCaps() {
  std::optional<D_D3DCAPS9> overridden = D3d9CapsOverride();
  return overridden ? *overridden : OwnCaps();
}

bool IsDisplayFormat(D_D3DFORMAT format) {
  return format == D_D3DFMT_X8R8G8B8 || format == D_D3DFMT_R5G6B5 || format == D_D3DFMT_X1R5G5B5;
}

// Checks run in order: a refused or unknown format fails outright; depth-stencil usage accepts
// only depth formats, and depth formats are refused for every other use. For example, a color
// format asked for with D_D3DUSAGE_DEPTHSTENCIL returns false at the first kind test.
bool AdapterSupportsFormat(DWORD usage, D_D3DRESOURCETYPE type, D_D3DFORMAT format) {
  if (D3d9FormatRefused(format)) return false;
  const PixelFormat* found = FindPixelFormat(format);
  if (!found) return false;
  if (usage & D_D3DUSAGE_DEPTHSTENCIL) return found->kind == FormatKind::kDepth;
  if (found->kind == FormatKind::kDepth) return false;
  if (usage & D_D3DUSAGE_RENDERTARGET) return IsColorFormat(format);
  // YUV formats make plain surfaces only, for StretchRect onto RGB targets.
  if (found->kind == FormatKind::kYuv) return type == D_D3DRTYPE_SURFACE;
  if (found->kind == FormatKind::kBlock) {
    // Block-compressed formats also need the driver's S3TC extension, and they never make volume
    // textures.
    return (type == D_D3DRTYPE_TEXTURE || type == D_D3DRTYPE_SURFACE) && ProbeGlDriver().s3tc;
  }
  // The remaining kinds make textures, surfaces and volume textures, but not cube textures, vertex
  // buffers or any other resource type.
  return type == D_D3DRTYPE_TEXTURE || type == D_D3DRTYPE_SURFACE || type == D_D3DRTYPE_VOLUMETEXTURE;
}

}  // namespace wqplat
