// Graphics start-up and shutdown, and the choice between the Direct3D 9
// renderer and the software screen.
#include "graphics/screen/graphics_start.h"

#include "core/base/log_file.h"
#include "core/window/window_system_state.h"
#include "graphics/direct3d/brightness_volume.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/shader_pack.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphs/graph_setup.h"
#include "graphics/graphs/user_buffers.h"
#include "graphics/mask/mask_screen.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/scene3d/model_runtime.h"
#include "graphics/screen/font_lifecycle.h"
#include "graphics/screen/screen_memimg.h"
#include "graphics/screen/screen_mode.h"
#include "graphics/screen/vsync_wait.h"
#include "image/blend_tables.h"

namespace {

constexpr int kWindowsVistaCode = 0x108;

// Releases what a failed attempt made. The d3d9 module and DirectDraw stay, so the software
// renderer can take over with them.
void ReleaseFailedDevice() {
  GraphicsState& g = Graphics();
  ReleaseObject(&g.depthSurface);
  ReleaseObject(&g.backBuffer);
  ReleaseObject(&g.swapChain);
  if (g.device) {
    LogWrite("Direct3DDevice9 の解放 2\n");
    ReleaseObject(&g.device);
    g.inScene = 0;
  }
  ReleaseObject(&g.direct3d);
}

// The Direct3D attempt; false leaves the software renderer to take over.
bool TryDirect3D() {
  GraphicsState& g = Graphics();
  const WindowSystemState& state = WindowSystem();
  // When not windowed, on a system with osCode of at least kWindowsVistaCode and emulating
  // 320x240, the display mode is changed before the device is made. If that change fails, the
  // attempt returns false at once.
  const bool windowedFullScreen = !state.windowMode && state.osCode >= kWindowsVistaCode && Emulating320x240();
  if (windowedFullScreen && ChangeDisplayMode() != 0) return false;
  // Each step runs only when the one before it returned 0; any failure releases whatever was made.
  if (CreateDirect3D9() == 0 && CreateDirect3DDevice() == 0 && CreateZBuffer() == 0) {
    g.useHardwareRenderer = 1;
    CreateShadersFromPack();
    // Vertex declarations and the brightness volume are made only for programmable shaders; the
    // pack's shaders are made in either case.
    if (UseProgrammableShader()) {
      CreateVertexDeclarations();
      CreateBrightnessVolumeTexture();
    }
    return true;
  }
  ReleaseFailedDevice();
  return false;
}

}  // namespace

// Returns -1 only when d3d9.dll or DirectDraw cannot be had, or when the software path cannot set
// the display mode. The renderer flags are reset first, so a failed attempt leaves the software
// renderer selected.
int StartDirect3D9() {
  GraphicsState& g = Graphics();
  // A machine without Direct3D 9 is not one the program runs on; the
  // software screen stands in only when Direct3D cannot give a device.
  g.d3d9Module = LoadLibraryA("d3d9.dll");
  if (g.d3d9Module == nullptr) {
    LogWrite("d3d9.dll の読み込みに失敗しました\n");
    return -1;
  }
  if (CreateDirectDraw7() != 0) {
    LogWrite("Direct3D9 DLL の解放 3\n");
    FreeLibrary(g.d3d9Module);
    g.d3d9Module = nullptr;
    return -1;
  }
  g.useHardwareRenderer = 0;
  g.deviceLost = 0;
  if (!g.softwareRendererRequested && TryDirect3D()) return 0;
  // The software path sets a full-screen display mode itself, and only this path measures the
  // refresh period.
  if (!WindowSystem().windowMode && ChangeDisplayMode() != 0) return -1;
  MeasureRefreshPeriod();
  return 0;
}

int StartGraphics() {
  GraphicsState& g = Graphics();
  if (g.started) return 0;
  ScreenSettings& screen = Screen();
  // Zero settings default to 640x480 at 16 bits.
  if (screen.width == 0) screen.width = 640;
  if (screen.height == 0) screen.height = 480;
  if (screen.colorBits == 0) screen.colorBits = 16;
  // In full screen, 320x240 is run as 640x480 with emulate320x240Auto set.
  if (!WindowSystem().windowMode && screen.width == 320 && screen.height == 240) {
    screen.emulate320x240Auto = 1;
    screen.width = 640;
    screen.height = 480;
  }
  // The draw-state reset below puts the default vertical-blank setting back;
  // the device is made with it already, so that its presents follow it.
  ApplyDefaultWaitVSync();
  if (StartDirect3D9() == -1) {
    // Here started is still 0, so ShutdownGraphics only ends the fonts.
    ShutdownGraphics();
    return -1;
  }
  // Only one of the two is made, depending on the renderer: the vertex batch arrays or the
  // software screen image.
  g.started = 1;
  if (g.useHardwareRenderer) InitVertexBatchArrays();
  else CreateScreenMemImg();
  InitGraphicsDrawState();
  BuildBlendTables();
  // The fonts start last, after the draw state and blend tables.
  Fonts().start();
  return 0;
}

int ReleaseDirect3D9() {
  GraphicsState& g = Graphics();
  // Model bases outlive the device; their buffers are made again on the next one.
  ReleaseAllModelDeviceBuffers();
  ReleasePackShaders();
  ReleaseVertexDeclarations();
  // A non-exclusive full screen changed the display mode itself, so the null call restores the
  // mode saved in the registry.
  if (!WindowSystem().windowMode && !g.exclusiveFullScreen) ChangeDisplaySettingsA(nullptr, 0);
  ReleaseObject(&g.depthSurface);
  ReleaseObject(&g.subBackBuffer);
  ReleaseObject(&g.backBuffer);
  ReleaseObject(&g.swapChain);
  ReleaseObject(&g.brightnessVolume);
  if (g.device) {
    LogWrite("Direct3DDevice9 の解放 3\n");
    ReleaseObject(&g.device);
    g.inScene = 0;
  }
  ReleaseObject(&g.direct3d);
  ReleaseObject(&g.directDraw);
  g.useHardwareRenderer = 0;
  if (g.d3d9Module) {
    LogWrite("Direct3D9 DLL の解放 4\n");
    FreeLibrary(g.d3d9Module);
    g.d3d9Module = nullptr;
  }
  // The mode list is freed, so the next query enumerates the modes again.
  FreeDisplayModeList();
  return 0;
}

int ShutdownGraphics() {
  GraphicsState& g = Graphics();
  // Fonts are ended even when graphics never started.
  Fonts().end();
  if (!g.started) return 0;
  ReleaseMaskScreen();
  DeleteAllMasks();
  DeleteAllLights(1);
  // Graphs and buffers are deleted before ReleaseDirect3D9, while their device still exists.
  DeleteAllGraphs();
  DeleteAllVertexBuffers();
  DeleteAllIndexBuffers();
  DeleteAllShaderHandles();
  ReleaseDirect3D9();
  ReleaseScreenMemImgs();
  CloseShaderPack();
  g.started = 0;
  return 0;
}

int IsGraphicsStarted() { return Graphics().started; }
int IsDirect3DRendererInUse() { return Graphics().useHardwareRenderer; }
int IsDirectDrawReady() { return Graphics().directDraw != nullptr ? 1 : 0; }

int SetUseHardwareRenderer(int flag) {
  // The choice can only be made before the window system is initialised; after that it returns -1
  // and changes nothing. Flag 0 asks for the software renderer.
  if (WindowSystem().initialised) return -1;
  Graphics().softwareRendererRequested = flag == 0 ? 1 : 0;
  return 0;
}

int GetUseHardwareRenderer() { return Graphics().softwareRendererRequested ? 0 : 1; }
