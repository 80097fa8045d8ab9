// The screen settings and the screen-mode change: before start-up a
// request is only stored; afterwards graphics are shut down and started
// again in the new mode, falling back to safer modes when that fails.
#include "graphics/screen/screen_mode.h"

#include "core/base/fatal_exit.h"
#include "core/base/screen_properties.h"
#include "core/window/message_pump.h"
#include "core/window/window_system_state.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/screen/draw_target.h"
#include "graphics/screen/font_lifecycle.h"
#include "graphics/screen/graphics_start.h"
#include "graphics/screen/screen_window_hooks.h"
#include "image/memimg.h"

namespace {

// The four values that make up a mode. The defaulted == compares all four, and SetScreenMode uses
// it to tell an exact change, no change and a fall-back apart.
struct ModeValues {
  int width, height, colorBits, refreshRate;
  bool operator==(const ModeValues&) const = default;
};

ModeValues CurrentMode() {
  const ScreenSettings& screen = Screen();
  return {screen.width, screen.height, screen.colorBits, screen.refreshRate};
}

void StoreMode(const ModeValues& mode) {
  ScreenSettings& screen = Screen();
  screen.width = mode.width;
  screen.height = mode.height;
  screen.colorBits = mode.colorBits;
  screen.refreshRate = mode.refreshRate;
}

int StartInMode(const ModeValues& mode) {
  // The settings hold the mode before StartGraphics runs, so the start happens in the new mode;
  // its result, 0 on success, is passed back.
  StoreMode(mode);
  return StartGraphics();
}

// Starts graphics in the new mode, else in the fall-backs; a program that
// cannot show any screen ends here.
void RestartGraphics(const ModeValues& requested, const ModeValues& old) {
  // The fall-back order for, say, a 320 x 240 x 16 request that fails: 640 x 480 x 16 with
  // emulation on, then the old mode, then 640 x 480 x 16 at any refresh rate, then a fatal error.
  if (StartInMode(requested) == 0) return;
  if (requested.width == 320 && requested.height == 240) {
    SetEmulate320x240(1);
    if (StartInMode({640, 480, requested.colorBits, requested.refreshRate}) == 0) return;
  }
  if (StartInMode(old) == 0) return;
  if (StartInMode({640, 480, 16, 0}) == 0) return;
  FatalErrorFormat("予期せぬ画面モード変更不能現象が起きました2\n");
}

}  // namespace

int SetScreenMode(int width, int height, int colorBits, int refreshRate) {
  // A zero side or unsupported colour bits is rejected before anything is stored.
  if (width == 0 || height == 0) return -1;
  if (colorBits != 8 && colorBits != 16 && colorBits != 32) return -1;
  // Before initialisation the request is only stored and the size recorded; graphics are not
  // restarted.
  if (!WindowSystem().initialised) {
    StoreMode({width, height, colorBits, refreshRate});
    RecordScreenSize(width, height);
    return 0;
  }
  const ModeValues before = CurrentMode();
  ApplyScreenMode(width, height, colorBits, 0, refreshRate);
  const ModeValues now = CurrentMode();
  // The result depends on what the settings hold afterwards: 0 for the exact request, -1 if
  // nothing changed, -2 for the last fall-back (640 x 480 x 16 at refresh 0), and -1 for any other
  // fall-back.
  if (now == ModeValues{width, height, colorBits, refreshRate}) return 0;
  if (now == before) return -1;
  if (now == ModeValues{640, 480, 16, 0}) return -2;
  return -1;
}

int ApplyScreenMode(int width, int height, int colorBits, int reapply, int refreshRate) {
  // Batched vertices are drawn before the device may be shut down below.
  FlushVertexBatch();
  const WindowSystemState& state = WindowSystem();
  const int wasStarted = Graphics().started;
  const int drawTarget = GetDrawTarget();

  // A full-screen 320 x 240 request runs as 640 x 480 with automatic emulation.
  if (!state.windowMode && width == 320 && height == 240) {
    Screen().emulate320x240Auto = 1;
    width = 640;
    height = 480;
  } else {
    // Reapplying an auto-emulated 640 x 480 mode in window mode goes back to a real 320 x 240
    // window.
    if (state.windowMode && reapply && Screen().width == 640 && Screen().height == 480 && Screen().emulate320x240Auto) {
      width = 320;
      height = 240;
    }
    Screen().emulate320x240Auto = 0;
    if (width == -1) width = Screen().width;
    if (height == -1) height = Screen().height;
  }
  if (colorBits == -1) colorBits = Screen().colorBits;
  if (refreshRate == -1) refreshRate = Screen().refreshRate;
  const ModeValues requested{width, height, colorBits, refreshRate};
  const ModeValues old = CurrentMode();
  // The same mode without reapply needs nothing.
  if (requested == old && !reapply) return 0;

  LogWrite("画面モード変更処理を開始します\n");
  IncreaseLogIndent();
  // If the window system is neither initialised nor starting, the call returns 0 without changing
  // anything.
  if (!state.initialised && !state.starting) {
    DecreaseLogIndent();
    return 0;
  }
  // The default font size is saved before the shutdown and restored after the restart, but only
  // when graphics had been started.
  int fontSize = 0, fontThickness = 0;
  Fonts().defaultSettings(&fontSize, &fontThickness);
  if (wasStarted) ShutdownGraphics();
  RestartGraphics(requested, old);
  if (state.windowMode) ScreenWindow().restyleWindowForMode();
  if (wasStarted) Fonts().setDefaultSize(nullptr, fontSize, fontThickness);
  DecreaseLogIndent();
  LogWrite("画面モード変更処理は正常に終了しました\n");
  // Pending window messages are handled before the draw target chosen before the change is
  // selected again on the new device.
  MessagePump().processMessages();
  SelectDrawTarget(drawTarget);
  return 0;
}

int SetEmulate320x240(int flag) {
  Screen().emulate320x240 = flag;
  return 0;
}

int GetDrawScreenSize(int* width, int* height, int* colorBits) {
  if (Emulating320x240()) {
    if (width) *width = 320;
    if (height) *height = 240;
  } else {
    GetScreenSize(width, height);
  }
  if (colorBits) *colorBits = Screen().colorBits;
  return 0;
}

int IsFullScreen() { return WindowSystem().windowMode ? 0 : 1; }
