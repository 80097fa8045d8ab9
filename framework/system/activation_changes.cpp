// What the framework does when its window is activated or deactivated.
#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/input/input_devices.h"
#include "core/text_input/text_input.h"
#include "core/window/main_window.h"
#include "core/window/window_system_state.h"
#include "graphics/screen/device_rebuild.h"
#include "graphics/screen/graphics_start.h"
#include "graphics/screen/present_screen.h"
#include "system/window_procedure.h"

namespace {

// Marks the IME for re-enabling if it is in use. In windowed mode the device is rebuilt only when
// presenting fails; in full screen it is rebuilt once initialised, unless wParam's high word is
// set.
void Activate(WPARAM wParam) {
  const WindowSystemState& state = WindowSystem();
  if (IsImeInUse()) MarkImeReenable();
  if (state.windowMode) {
    if (PresentActivatedDevice() != 0) RebuildGraphicsKeepMode();
  } else {
    if (!state.initialised) return;
    // A window restored from the task bar keeps its device.
    if (HIWORD(wParam) == 0) RebuildGraphicsKeepMode();
  }
  // Movies resume unless the window runs while inactive in windowed mode; input devices are then
  // reacquired.
  if (!state.windowMode || !state.runWhileInactive) ResumeAllMovies();
  ReacquireInputDevices();
}

// Returns false when the window asked to close instead.
bool Deactivate(HWND window) {
  WindowSystemState& state = WindowSystem();
  if (!state.windowMode) {
    // On osCode 0x108 or later, or without the Direct3D renderer, the display mode is reset and
    // the window minimised.
    if (state.osCode >= 0x108 || !IsDirect3DRendererInUse()) {
      ChangeDisplaySettingsA(nullptr, 0);
      ShowWindow(window, SW_MINIMIZE);
    }
    if (!state.windowMode && IsDirectDrawReady()) {
      if (state.compositionDisabled) SetDesktopComposition(1);
      // With DirectDraw ready and no restore callback, closing is requested and false returned.
      // Otherwise movies pause, and input devices are not reacquired on this path.
      if (!IsRestoreGraphCallbackSet()) {
        LogWrite("復元関数が登録されていないため終了します\n");
        RequestWindowClose();
        return false;
      }
      PauseAllMovies();
      return true;
    }
  }
  if (!state.runWhileInactive) PauseAllMovies();
  ReacquireInputDevices();
  return true;
}

}  // namespace

LRESULT HandleActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystemState& state = WindowSystem();
  // The active flag follows the low word of wParam, even while the window is still being created.
  state.active = LOWORD(wParam) != 0;
  if (state.creating) return DefWindowProcA(window, message, wParam, lParam);
  if (state.active) {
    Activate(wParam);
  } else {
    // When a close was requested, the stored screen is not drawn and the joypad effect is skipped.
    if (!Deactivate(window)) return DefWindowProcA(window, message, wParam, lParam);
    HDC dc = GetDC(window);
    DrawStoredScreenGraph(dc);
    ReleaseDC(window, dc);
  }
  SetJoypadEffect();
  return DefWindowProcA(window, message, wParam, lParam);
}
