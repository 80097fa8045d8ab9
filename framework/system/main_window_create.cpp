// The framework window's creation at start-up: memory and desktop report,
// character set, clock, the second-instance refusal, and the window itself.
#include "system/main_window_lifecycle.h"

#include <cstring>

#include "WqLib.h"
#include "core/base/charset_state.h"
#include "core/base/log_file.h"
#include "core/base/random_generator.h"
#include "core/base/runtime_libraries.h"
#include "core/base/string_utils.h"
#include "core/base/time_source.h"
#include "core/window/cursor_services.h"
#include "core/window/main_window.h"
#include "core/window/window_system_state.h"
#include "core/window/window_text_input.h"
#include "system/layered_presentation.h"
#include "system/window_mode.h"
#include "system/window_procedure.h"

namespace {

// Turns the memory status's byte counts into megabytes for the log. For example, 2147483648 bytes
// gives 2048.00.
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr int kApplicationIconId = 32512;

// The extended query runs only when osCode is 0x106 or higher, which DescribeWindowsVersion gives
// from Windows 2000 on. ReportSystemInfo sets osCode earlier in start-up.
void ReadMemoryStatus(WindowSystemState& state) {
  if (state.osCode >= 0x106) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status)) {
      state.totalPhysicalMemory = status.ullTotalPhys;
      state.availablePhysicalMemory = status.ullAvailPhys;
    }
  }
  // A total still at zero means the extended query was skipped or failed, so the older call fills
  // both figures.
  if (state.totalPhysicalMemory == 0) {
    MEMORYSTATUS status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    state.totalPhysicalMemory = status.dwTotalPhys;
    state.availablePhysicalMemory = status.dwAvailPhys;
  }
  const double availableMb = static_cast<double>(state.availablePhysicalMemory) / kBytesPerMegabyte;
  // The debugger output gets this line with the log and nothing more: the
  // bare figure once again would puzzle whoever reads stderr.
  LogWriteFormat("メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ",
                 static_cast<double>(state.totalPhysicalMemory) / kBytesPerMegabyte, availableMb);
}

// The character-set class from the OEM code page; unknown pages count as
// Shift-JIS with no code page of their own.
void SelectCharSet(WindowSystemState& state) {
  switch (GetOEMCP()) {
    case 932: SetCharSetClass(1), state.charSetCodePage = 932; break;
    case 936: SetCharSetClass(4), state.charSetCodePage = 936; break;
    case 949: SetCharSetClass(2), state.charSetCodePage = 949; break;
    case 950: SetCharSetClass(3), state.charSetCodePage = 950; break;
    // The default class matches the 932 case, but charSetCodePage stays 0.
    default: SetCharSetClass(1), state.charSetCodePage = 0; break;
  }
}

// The class name defaults to the window text, else a fixed name.
const char* MainWindowClassName(WindowSystemState& state) {
  // The name is filled once and then stored. IsAnotherProcessRunning runs before CreateMainWindow
  // in start-up, and both get the same name here, so the two searches agree.
  if (state.className[0] == '\0') {
    StringCopy(state.className, state.windowText[0] != '\0' ? state.windowText : kUnnamedWindowClass);
  }
  return state.className;
}

// Any top-level window with the class name counts, even one of this process. When a window is
// found, the function sets both quit and secondInstance, and EndStartEarly reads secondInstance to
// print its note.
int RefuseSecondInstance(WindowSystemState& state) {
  LogWrite("ソフトの二重起動検査... ");
  if (FindWindowA(state.className, nullptr) != nullptr) {
    LogWrite("二重起動されています、ソフトを終了します\n");
    state.quit = 1;
    state.secondInstance = 1;
    return -1;
  }
  LogWrite("二重起動はされていませんでした\n");
  return 0;
}

// A failed registration only sets quit. The window is still created from the class name, and a
// failed creation then returns -1 from CreateMainWindow.
void RegisterMainWindowClass(WindowSystemState& state) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = state.instance;
  windowClass.hIcon = LoadIconA(state.instance, MAKEINTRESOURCEA(kApplicationIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = state.className;
  LogWrite("ウインドウクラスを登録します... ");
  if (RegisterClassExA(&windowClass) != 0) {
    LogWrite("登録に成功しました\n");
  } else {
    state.quit = 1;
  }
  // This runs after MainWindowClassName has taken its name, so an empty window text gives the
  // class kUnnamedWindowClass but the caption kDefaultWindowText.
  if (state.windowText[0] == '\0') StringCopy(state.windowText, kDefaultWindowText);
}

// In window mode, AdjustWindowRectEx grows the frame so that the client area equals the scaled
// screen size. captionOffset keeps the negated top. For example, a 640x480 client with a 31-pixel
// caption gives adjusted.top -31, so captionOffset is 31. In full screen the window covers the
// screen from 0,0 with the mouse hidden.
HWND CreateWindowForMode(WindowSystemState& state) {
  if (state.windowMode) {
    LogWrite("ウインドウモード起動用のウインドウを作成します\n");
    state.mouseVisible = 1;
    int clientWidth = 0;
    int clientHeight = 0;
    GetScaledScreenSize(&clientWidth, &clientHeight);
    RECT adjusted{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&adjusted, GetMainWindowStyle(), FALSE, GetMainWindowExStyle());
    state.captionOffset = -adjusted.top;
    const RECT frame = CentredWindowRect(clientWidth, clientHeight);
    return CreateWindowExA(GetMainWindowExStyle(), state.className, state.windowText, GetMainWindowStyle(), frame.left,
                           frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                           state.instance, nullptr);
  }
  LogWrite("フルスクリーンモード用のウインドウを作成します\n");
  state.mouseVisible = 0;
  int width = 0;
  int height = 0;
  GetScreenSize(&width, &height);
  return CreateWindowExA(GetMainWindowExStyle(), state.className, state.windowText, GetMainWindowStyle(), 0, 0, width,
                         height, nullptr, nullptr, state.instance, nullptr);
}

// WINNLSEnableIME is looked up at run time and skipped when user32 lacks it. It is also skipped
// while IsImeInUse reports the input method in use.
void SwitchImeOff(HWND window) {
  LogWrite("ＩＭＥを無効にしました\n");
  if (IsImeInUse()) return;
  const auto enableIme = RuntimeEntry<BOOL (*)(HWND, BOOL)>(kRuntimeUser32, "WINNLSEnableIME");
  if (enableIme != nullptr) enableIme(window, FALSE);
}

}  // namespace

int CreateMainWindow() {
  ClearWindowStateForCreation();
  WindowSystemState& state = WindowSystem();
  MainWindowClassName(state);
  // Read before any window exists. EndMainWindow releases it when the window ends.
  ReadUpdateLayeredWindowEntry();
  state.instance = GetModuleHandleA(nullptr);
  // The message loop compares this id to tell whether it runs on the main thread.
  state.mainThreadId = GetCurrentThreadId();

  ReadMemoryStatus(state);
  state.desktopWidth = GetSystemMetrics(SM_CXSCREEN);
  state.desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  state.desktopColorBits = ReadDesktopColorBits();

  // The clock is chosen first, so the random seed comes from the selected time source.
  SelectTimeSource();
  SeedRandom(static_cast<std::uint32_t>(GetTimeMs()));
  // The screen saver stays off for the run, and EndMainWindow switches it back on.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDCHANGE);
  SelectCharSet(state);

  // The check comes before creating is set and before the class is registered, so a refused second
  // instance registers nothing.
  if (RefuseSecondInstance(state) != 0) return -1;

  // creating is cleared on both the failure and the success exit.
  state.creating = 1;
  RegisterMainWindowClass(state);
  state.mainWindow = CreateWindowForMode(state);
  if (state.mainWindow == nullptr) {
    state.quit = 1;
    state.creating = 0;
    LogWrite("ウインドウの作成に失敗しました\n");
    return -1;
  }
  LogWrite("ウインドウの作成に成功しました\n");
  ShowWindow(state.mainWindow, SW_SHOW);
  UpdateWindow(state.mainWindow);

  // These flags are reset once the window stands, so ClosedDuringStart starts from clear flags for
  // this window.
  state.closeRequested = 0;
  state.windowDestroyed = 0;
  state.active = 1;
  if (!state.windowMode) {
    LogWrite("カーソルを不可視にしました\n");
    SetCursor(nullptr);
  }
  SwitchImeOff(state.mainWindow);
  if (state.windowMode) ReadClientScreenRect();
  SetMouseVisible(-1);
  BringWindowToTop(state.mainWindow);
  UpdateWindowRect();
  state.creating = 0;
  return 0;
}

// This returns 1 only when the window found belongs to another process. A window of this process's
// own class gives 0.
int IsAnotherProcessRunning() {
  HWND found = FindWindowA(MainWindowClassName(WindowSystem()), nullptr);
  if (found == nullptr) return 0;
  DWORD process = 0;
  GetWindowThreadProcessId(found, &process);
  return process != GetCurrentProcessId();
}
