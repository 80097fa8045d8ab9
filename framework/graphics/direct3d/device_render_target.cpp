// The render target of the device, its scene brackets, the end of a frame
// drawn into the sub back buffer, and the state a reset or new device
// needs again.
#include "graphics/direct3d/cached_send.h"
#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_scene.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/shader_pack.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"

// Sets target 0 and a viewport covering the whole surface, taken from its description: a 640x480
// surface gets 0,0,640,480 with depth 0..1. The same surface with no resend returns 0 without
// touching the device.
int SetDeviceRenderTarget(D_IDirect3DSurface9* surface) {
  D_IDirect3DDevice9* device = Device();
  if (!device || !surface) return -1;
  DeviceStateCache& c = DeviceCache();
  if (surface == c.renderTarget && !DeviceStateResend) return 0;
  FlushVertexBatch();
  device->SetRenderTarget(0, surface);
  c.renderTarget = surface;
  D_D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  const D_D3DVIEWPORT9 viewport{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  SetDeviceViewport(&viewport);
  return 0;
}

// The inScene flag makes repeated calls issue a single BeginScene. Both the Direct3D object and
// the device must exist.
void BeginDeviceScene() {
  GraphicsState& g = Graphics();
  if (g.direct3d == nullptr || g.device == nullptr) return;
  if (!g.inScene) g.device->BeginScene();
  g.inScene = 1;
}

void EndDeviceScene() {
  GraphicsState& g = Graphics();
  if (g.direct3d == nullptr || g.device == nullptr) return;
  if (g.inScene) g.device->EndScene();
  g.inScene = 0;
}

// Does nothing without a sub back buffer. The batch is drawn before the scene ends, then the whole
// sub back buffer is copied to the back buffer without filtering.
int EndSceneWithFlush() {
  GraphicsState& g = Graphics();
  if (!g.device || !g.subBackBuffer) return 0;
  FlushVertexBatch();
  EndDeviceScene();
  g.device->StretchRect(g.subBackBuffer, nullptr, g.backBuffer, nullptr, D_D3DTEXF_NONE);
  // The cache already names this surface, so the resend flag forces the target and its
  // full-surface viewport to be sent again.
  DeviceStateResend = 1;
  SetDeviceRenderTarget(g.subBackBuffer);
  DeviceStateResend = 0;
  return 0;
}

// Every stage starts writing its result to CURRENT. Only a device that
// reports TSSARGTEMP is sent D3DTSS_RESULTARG at all, since one without it
// may refuse it; the blend set-up moves a stage to TEMP only on such a
// device.
int ApplyDeviceSamplerState() {
  D_IDirect3DDevice9* device = Device();
  if (!device) return -1;
  DeviceStateCache& c = DeviceCache();
  FlushVertexBatch();
  constexpr int kStages = 4;
  // Stages 1 and 2 read coordinate set 1, and stages 0 and 3 read set 0.
  constexpr int kCoordinateSet[kStages] = {0, 1, 1, 0};
  for (DWORD stage = 0; stage < kStages; ++stage) {
    device->SetSamplerState(stage, D_D3DSAMP_ADDRESSU, c.address[stage][0]);
    device->SetSamplerState(stage, D_D3DSAMP_ADDRESSV, c.address[stage][1]);
    device->SetTextureStageState(stage, D_D3DTSS_TEXCOORDINDEX, static_cast<DWORD>(kCoordinateSet[stage]));
    c.texCoordIndex[stage] = kCoordinateSet[stage];
    if (Graphics().textureStageTempUsable) {
      device->SetTextureStageState(stage, D_D3DTSS_RESULTARG, D_D3DTA_CURRENT);
      c.resultArg[stage] = D_D3DTA_CURRENT;
    }
  }
  device->SetRenderState(D_D3DRS_SHADEMODE, c.shadeMode);
  device->SetRenderState(D_D3DRS_LIGHTING, c.lighting ? TRUE : FALSE);
  // Culling is switched off and the cached mode is set to 0 to match.
  device->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  c.cullMode = 0;
  device->SetRenderState(D_D3DRS_DITHERENABLE, FALSE);
  SetDefaultShaderConstants();
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  c.vertexShader = nullptr;
  c.pixelShader = nullptr;
  // Zeroing the cached FVF makes the next draw that compares it, as the circle draw does, send its
  // FVF again.
  c.fvf = 0;
  c.shaderIndexPending = 1;
  return 0;
}

// Every setter below runs with the resend flag set, so each one sends its cached value even though
// the cache already holds it.
void ReapplyDeviceState() {
  if (!Device()) return;
  DeviceStateCache& c = DeviceCache();
  DeviceStateResend = 1;
  // Copied out first so the setter reads a value apart from the cache field it rewrites.
  const D_D3DVIEWPORT9 viewport = c.viewport;
  SetDeviceViewport(&viewport);
  const RECT scissor = c.scissor;
  SetDeviceScissorRect(&scissor);
  ApplyDeviceSamplerState();
  // If no filter has been set since the reset, the current draw mode is used.
  SetDeviceTextureFilter(c.filterKind == kFilterUnset ? static_cast<int>(DrawMode) : c.filterKind);
  // Marking the state dirty makes the blend set-up send its state again.
  c.blendStateDirty = 1;
  SetupDeviceBlendState(1, 0, nullptr);
  SetDeviceZEnable(c.zEnable);
  SetDeviceZWriteEnable(static_cast<int>(c.zWrite));
  SetDeviceZFunc(static_cast<int>(c.zFunc));
  SetDeviceDepthBias(static_cast<int>(c.depthBias));
  SetDeviceFillMode(static_cast<int>(c.fillMode));
  SetDeviceCullMode(c.cullMode);
  SetDeviceShadeMode(static_cast<int>(c.shadeMode));
  SendMaterialToDevice();
  Device()->SetRenderState(D_D3DRS_SPECULARENABLE, c.specularEnable);
  // The cached sources are cut to 0 or 1 here: any nonzero diffuse counts as on, but only a
  // positive specular does.
  SetDeviceDiffuseMaterialSource(c.diffuseMaterialSource != 0);
  SetDeviceSpecularMaterialSource(c.specularMaterialSource > 0);
  DeviceStateResend = 0;
}
