// Rebuilding the renderer after the device is lost. Handles, the screen
// mode, the draw target and the render state survive; the device and what
// lives in it are made anew. When Direct3D does not come back, the
// software screen takes over, so the program always has a screen that
// draws.
#include "graphics/screen/device_rebuild.h"

#include "WqLib.h"
#include "core/input/input_devices.h"
#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/shader_pack.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphs/blend_graph_binding.h"
#include "graphics/graphs/graph_restore.h"
#include "graphics/mask/mask_screen.h"
#include "graphics/render_state.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/scene3d/device_lights.h"
#include "graphics/scene3d/model_runtime.h"
#include "graphics/screen/draw_target.h"
#include "graphics/screen/font_lifecycle.h"
#include "graphics/screen/graphics_start.h"
#include "graphics/screen/present_screen.h"
#include "graphics/screen/screen_memimg.h"
#include "graphics/screen/screen_mode.h"

namespace {

constinit GraphRestoreHooks g_restoreHooks{nullptr};

struct SavedMatrices {
  Matrix4 view;
  Matrix4 projection;
  Matrix4 viewport;
};

void ClearAndPresentTwice() {
  for (int i = 0; i < 2; ++i) {
    ClearDrawTarget(nullptr);
    FlipScreenCore(nullptr);
  }
}

// Pixels back into the graphs: from their files (or the program's own
// way), the kept pictures over them, then the model and font graphs.
void RestorePictures(void (*restoreGraphs)()) {
  restoreGraphs();
  RestoreKeptGraphPictures();
  RestoreModelSystemGraphs();
  Fonts().rebuildAll();
}

void ReviveDevice(bool lost) {
  const CameraState& camera = Camera();
  const SavedMatrices saved{camera.view, camera.projection, camera.viewport};
  ReleaseScreenMemImgs();
  InitVertexBatchArrays();
  RecreateDeviceObjects();
  ReapplyBlendGraph();
  RestoreMaskScreen();
  SelectDrawTarget(GetDrawTarget());
  ApplyDrawTargetState();
  ClearAndPresentTwice();
  if (lost) CallRestoreGraphCallback();
  else RestorePictures(RestoreGraphsFromFiles);
  ReapplyDeviceState();
  RefreshAllModelBaseVertexBuffers();
  MarkAllLightsChanged();
  if (!lost) return;
  const RECT request = DrawAreaRequest;
  SetDrawArea(request.left, request.top, request.right, request.bottom);
  SetDeviceWorldMatrix(reinterpret_cast<const D_D3DMATRIX*>(GetWorldMatrix()));
  SetViewMatrix(&saved.view.m[0][0]);
  // Selecting the target again placed the 2D camera; the program's own
  // projection comes back as a user matrix, whatever made it.
  SetCameraProjectionMatrix(&saved.projection);
  Camera().viewport = saved.viewport;
  SendProjectionToDevice();
}

// The graphs move into memory and come back from their files and kept
// pictures, as they would on the device.
void FallBackToSoftwareScreen() {
  if (GetScreenMemImg() == nullptr) CreateScreenMemImg();
  MoveGraphImagesToMemory();
  ReapplyBlendGraph();
  SelectDrawTarget(GetDrawTarget());
  const RECT request = DrawAreaRequest;
  SetDrawArea(request.left, request.top, request.right, request.bottom);
  ClearAndPresentTwice();
  RestoreGraphsFromFiles();
  RestoreKeptGraphPictures();
  Fonts().rebuildAll();
}

}  // namespace

int RebuildGraphics(int width, int height, int colorBits, int refreshRate, int newMode) {
  // Restarting input processes window messages, whose paint may present:
  // that present must not start a second rebuild inside this one.
  static int rebuilding;
  if (!Graphics().started || rebuilding) return 0;
  rebuilding = 1;
  Graphics().deviceLost = 0;
  FlushVertexBatch();
  if (HardwareRendererInUse()) {
    ReleaseMaskScreen();
    ReleaseAllGraphTextures();
  }
  Fonts().releaseCacheGraphs();
  ReleaseDirect3D9();
  if (newMode) {
    ScreenSettings& screen = Screen();
    screen.width = width;
    screen.height = height;
    screen.colorBits = colorBits;
    screen.refreshRate = refreshRate;
  } else {
    EndInput();
    StartInput();
  }
  StartDirect3D9();
  if (HardwareRendererInUse()) ReviveDevice(!newMode);
  else FallBackToSoftwareScreen();
  rebuilding = 0;
  return 0;
}

int RebuildGraphicsKeepMode() {
  const ScreenSettings& screen = Screen();
  return RebuildGraphics(screen.width, screen.height, screen.colorBits, screen.refreshRate, 0);
}

int SetRestoreGraphCallback(void (*callback)()) {
  g_restoreHooks = {callback ? callback : RestoreGraphsFromFiles};
  return 0;
}

const GraphRestoreHooks& GraphRestore() { return g_restoreHooks; }

int IsRestoreGraphCallbackSet() { return GraphRestore().restoreGraphs != nullptr; }

int CallRestoreGraphCallback() {
  RestorePictures(GraphRestore().restoreGraphs ? GraphRestore().restoreGraphs : RestoreGraphsFromFiles);
  return 0;
}

int ApplyDrawTargetState() {
  D_IDirect3DDevice9* device = Device();
  if (!device) return -1;
  DeviceStateCache& c = DeviceCache();
  device->SetRenderState(D_D3DRS_DITHERENABLE, FALSE);
  DeviceStateResend = 1;
  c.renderTargetChanged = 0;
  Batch().count = 0;
  SetDeviceTextureFilter(static_cast<int>(DrawMode));
  SetDeviceCullMode(c.cullMode);
  SetDeviceShadeMode(static_cast<int>(c.shadeMode));
  for (int stage = 0; stage < kTextureStages; ++stage)
    for (int coordinate = 0; coordinate < 3; ++coordinate)
      device->SetSamplerState(stage, static_cast<D_D3DSAMPLERSTATETYPE>(D_D3DSAMP_ADDRESSU + coordinate),
                              c.address[stage][coordinate]);
  SetDeviceFogMode(c.fogMode);
  SetDeviceFogStartEnd(c.fogStart, c.fogEnd);
  SetDeviceFogDensity(c.fogDensity);
  SetDeviceZEnable(c.zEnable);
  SetDeviceZWriteEnable(static_cast<int>(c.zWrite));
  SetDeviceZFunc(static_cast<int>(c.zFunc));
  SetDeviceDepthBias(static_cast<int>(c.depthBias));
  SetDeviceFillMode(static_cast<int>(c.fillMode));
  SetDeviceWorldMatrix(reinterpret_cast<const D_D3DMATRIX*>(GetWorldMatrix()));
  UpdateViewDerivedData();
  SetDeviceTransform(&Camera().view);
  SendProjectionToDevice();
  SendMaterialToDevice();
  SetDeviceDiffuseMaterialSource(c.diffuseMaterialSource != 0);
  SetDeviceSpecularMaterialSource(c.specularMaterialSource > 0);
  SetDeviceAmbientColor(GetDeviceAmbientColor());
  SetLightingEnable(c.lighting);
  RefreshLights();
  SetViewportRect(DrawArea.left, DrawArea.top, DrawArea.right, DrawArea.bottom);
  SetDeviceScissorRect(&DrawArea);
  ResetTexCoordIndexes();
  ReapplyDeviceState();
  DeviceStateResend = 0;
  return 0;
}
