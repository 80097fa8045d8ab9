// The order in which start-up brings the subsystems up and shutdown takes them down.
#include "system/library_startup.h"

#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/base/runtime_libraries.h"
#include "core/base/time_source.h"
#include "core/base/tracked_allocator.h"
#include "core/files/startup_directory.h"
#include "core/input/input_devices.h"
#include "core/network/network_handles.h"
#include "core/text_input/text_input.h"
#include "core/window/cursor_services.h"
#include "core/window/window_system_state.h"
#include "graphics/scene3d/model_runtime.h"
#include "graphics/screen/graphics_start.h"
#include "image/soft_image_table.h"
#include "media/yuv_to_rgb.h"
#include "platform/ole32.h"
#include "sound/sound_system.h"
#include "system/floor_hooks.h"
#include "system/main_window_lifecycle.h"
#include "system/message_loop.h"
#include "system/screen_log.h"
#include "system/system_report.h"
#include "system/window_mode.h"

namespace {

constexpr int kUnsupportedColorBits = 24;
constexpr DWORD kDestroyRetryMs = 100;
constexpr char kSecondInstanceNote[] = "Another copy of this program is already running on this display.\n";
constexpr char kStartStoppedNote[] = "終了が要求されたため起動を中止します\n";

// Full screen needs the screen size among the display modes; otherwise the
// framework starts in window mode.
void ChooseStartMode() {
  if (WindowSystem().windowMode) return;
  if (!FullScreenSizeUsable()) ChangeWindowMode(1);
  EmulateFullScreen320x240();
}

bool RefusesColorDepth() {
  const bool desktop24 = WindowSystem().windowMode && ReadDesktopColorBits() == kUnsupportedColorBits;
  if (!desktop24 && GetScreenColorBits() != kUnsupportedColorBits) return false;
  LogWrite("ＷＱライブラリは２４ビットカラーモードに対応していません\n");
  return true;
}

void StartCom() {
  WindowSystemState& state = WindowSystem();
  if (state.comInitialised) return;
  const auto coInitialize = RuntimeEntry<HRESULT (*)(LPVOID)>(kRuntimeOle32, "CoInitialize");
  if (coInitialize == nullptr) return;
  LogWrite("ＣＯＭの初期化... ");
  if (coInitialize(nullptr) < 0) {
    LogWrite("ＣＯＭの初期化に失敗しました\n");
    return;
  }
  LogWrite("成功しました\n");
  state.comInitialised = 1;
}

void EndCom() {
  WindowSystemState& state = WindowSystem();
  if (!state.comInitialised) return;
  const auto coUninitialize = RuntimeEntry<void (*)()>(kRuntimeOle32, "CoUninitialize");
  if (coUninitialize != nullptr) coUninitialize();
  LogWrite("ＣＯＭを終了... 完了\n");
  state.comInitialised = 0;
}

enum class StartOutcome { kStarted, kFailed, kStopped };

// Whether the main window was closed while the start ran: a close from
// outside (a termination signal, the user, another client of the display)
// may come at any step. A close that waits in the queue is taken now, so
// that no step begins for a window that is to go.
bool ClosedDuringStart() {
  const WindowSystemState& state = WindowSystem();
  MSG close{};
  if (state.mainWindow != nullptr && PeekMessageA(&close, state.mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
    DispatchMessageA(&close);
  }
  return state.windowDestroyed != 0;
}

// A step's result, unless the window was closed meanwhile: a step cut
// short by the close is no failure.
StartOutcome AfterStep(bool succeeded) {
  if (ClosedDuringStart()) return StartOutcome::kStopped;
  return succeeded ? StartOutcome::kStarted : StartOutcome::kFailed;
}

// Window, input, sound and graphics, in that order; any failure but the
// sound's fails the start (without sound the program runs silent).
using StartStep = bool (*)();
constexpr StartStep kWindowAndDeviceSteps[] = {
    [] { return CreateMainWindow() != -1; },
    [] { return StartInput() != -1; },
    [] {
      InitializeDirectSound();
      return true;
    },
    [] { return StartGraphics() >= 0; },
};

StartOutcome StartWindowAndDevices() {
  for (const StartStep step : kWindowAndDeviceSteps) {
    const StartOutcome outcome = AfterStep(step());
    if (outcome != StartOutcome::kStarted) return outcome;
  }
  return StartOutcome::kStarted;
}

// Waits until the window is gone, then makes sure its class is too.
void RemoveWindowClass() {
  WindowSystemState& state = WindowSystem();
  while (ProcessWindowMessages() == 0 && !state.quit && !state.windowDestroyed) {
  }
  const bool classRemoved = UnregisterClassA(state.className, state.instance) != 0;
  while (state.mainWindow != nullptr && FindWindowA(state.className, nullptr) == state.mainWindow) {
    DestroyWindow(state.mainWindow);
    Sleep(kDestroyRetryMs);
  }
  // After a quit the window still stood: a class with a window is not
  // removed, and destroying the window here posted one more quit. Both
  // would end the next start in this process; the quit is already known.
  if (!classRemoved) {
    UnregisterClassA(state.className, state.instance);
    MSG quit{};
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
}

// Ends everything start-up may have begun. It checks no flag of its own, so
// a start-up that fails half-way runs it too and leaves nothing behind.
void ShutDownStartedParts() {
  WindowSystemState& state = WindowSystem();
  state.ending = 1;
  ReleaseScreenLog();
  ShutdownNetWork();
  TerminateSoundData();
  TerminateModelSystem();
  ShutdownGraphics();
  EndInput();
  TerminateDirectSound();
  EndMainWindow();
  EndCom();
  EndSoftImages();
  state.initialised = 0;
  RemoveWindowClass();
  RestoreFileLayer();
  DumpAllocations();
  FreeRuntimeLibraries();
  SetCpuCyclesPerSecond(0);
}

// A start refused before it has taken anything but the run-time libraries.
int RefuseEarlyStart() {
  FreeRuntimeLibraries();
  WindowSystem().starting = 0;
  return -1;
}

// A start that failed, or was stopped on request: what it began is ended
// again. A stopped start leaves the quit flag set, as a close after the
// start does, so that the program ends as it would then; a failed one
// leaves it clear (its own close of the window set it).
int EndStartEarly(StartOutcome outcome) {
  WindowSystemState& state = WindowSystem();
  if (outcome == StartOutcome::kStopped) LogWrite(kStartStoppedNote);
  ShutDownStartedParts();
  if (outcome == StartOutcome::kFailed) {
    // The log says why in its own words; whoever started a second copy
    // gets the reason last, plainly.
    if (state.secondInstance) OutputDebugStringA(kSecondInstanceNote);
    state.quit = 0;
  }
  state.starting = 0;
  return -1;
}

}  // namespace

int InitializeLibrary() {
  WindowSystemState& state = WindowSystem();
  if (state.initialised) return 0;
  InstallFloorHooks();
  state.starting = 1;
  LoadEarlyRuntimeLibraries();
  ChooseStartMode();
  BuildYuvToRgbTables();
  if (PrepareFileLayer() != 0) return RefuseEarlyStart();
  // A second instance is refused at window creation, after the log has been
  // re-created: started in the first one's folder it would wipe the log of
  // the one that runs. While another process runs, this start's lines go to
  // the debugger output only.
  WithholdLogFile(IsAnotherProcessRunning());
  OpenLogFile();
  if (RefusesColorDepth()) return RefuseEarlyStart();
  ReadPerformanceCounterFrequency();
  ReportSystemInfo();
  LoadLateRuntimeLibraries();
  StartCom();

  const StartOutcome outcome = StartWindowAndDevices();
  if (outcome != StartOutcome::kStarted) return EndStartEarly(outcome);
  InitTextInput();
  state.initialised = 1;
  if (!state.windowMode) ForceForegroundWindow(state.mainWindow, 1);
  SetupScreenLog();
  SelectDrawTarget(-2);
  SelectDrawTarget(-4);
  InitModelSystem();
  if (ClosedDuringStart()) return EndStartEarly(StartOutcome::kStopped);
  state.starting = 0;
  return 0;
}

int TerminateLibrary() {
  if (!WindowSystem().initialised) return 0;
  ShutDownStartedParts();
  return 0;
}
