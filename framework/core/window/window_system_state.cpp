// The window and system state, its clearing at window creation, and its public queries.
#include "core/window/window_system_state.h"

#include <cstring>

namespace {

// In window mode a popup with caption, system menu and minimise box, and
// window and client edges; full screen is a topmost popup.
constexpr DWORD kWindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowedExStyle = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
constexpr DWORD kFullScreenStyle = WS_POPUP;
constexpr DWORD kFullScreenExStyle = WS_EX_TOPMOST;

// Starts in full screen (windowMode 0) with scale 1 and the mouse visible; every other field is
// zero.
WindowSystemState MakeInitialState() {
  WindowSystemState state{};
  state.windowMode = 0;
  state.windowScaleX = 1.0;
  state.windowScaleY = 1.0;
  state.mouseVisible = 1;
  return state;
}

WindowSystemState g_windowSystem = MakeInitialState();

}  // namespace

WindowSystemState& WindowSystem() { return g_windowSystem; }

// The whole state is copied first, then zeroed, and only the listed fields are put back.
// Everything else becomes 0, including mainWindow, the flags, the rectangles, mouseVisible and
// cursorShown. A new field that must survive window creation needs its own line here.
void ClearWindowStateForCreation() {
  WindowSystemState kept = g_windowSystem;
  WindowSystemState& state = g_windowSystem;
  std::memset(&state, 0, sizeof(state));
  state.initialised = kept.initialised;
  state.starting = kept.starting;
  state.comInitialised = kept.comInitialised;
  std::memcpy(state.startupDirectory, kept.startupDirectory, sizeof(state.startupDirectory));
  state.windowMode = kept.windowMode;
  std::memcpy(state.windowText, kept.windowText, sizeof(state.windowText));
  std::memcpy(state.className, kept.className, sizeof(state.className));
  state.windowScaleX = kept.windowScaleX;
  state.windowScaleY = kept.windowScaleY;
  state.transparentWindow = kept.transparentWindow;
  state.layeredStyle = kept.layeredStyle;
  state.osCode = kept.osCode;
  state.logicalProcessors = kept.logicalProcessors;
  state.hasCpuid = kept.hasCpuid;
  state.hasTimeStampCounter = kept.hasTimeStampCounter;
  state.hasMmx = kept.hasMmx;
  state.hasSse = kept.hasSse;
  state.hasSse2 = kept.hasSse2;
  state.charSetCodePage = kept.charSetCodePage;
}

DWORD GetMainWindowStyle() {
  // WS_VISIBLE is added only in window mode; the full-screen style ignores visibleStyle.
  const DWORD visible = g_windowSystem.visibleStyle ? WS_VISIBLE : 0;
  return g_windowSystem.windowMode ? kWindowedStyle | visible : kFullScreenStyle;
}

DWORD GetMainWindowExStyle() {
  if (!g_windowSystem.windowMode) return kFullScreenExStyle;
  // The transparent and layered styles apply only in window mode.
  return kWindowedExStyle | (g_windowSystem.transparentWindow ? WS_EX_TRANSPARENT : 0) |
         (g_windowSystem.layeredStyle ? WS_EX_LAYERED : 0);
}

int ReadDesktopColorBits() {
  HDC screen = GetDC(nullptr);
  // For example, 32 bits per pixel on one plane gives 32.
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return bits;
}

// These are plain reads of the shared state, with no locking.
int GetQuitFlag() { return g_windowSystem.quit; }
HWND GetMainWindow() { return g_windowSystem.mainWindow; }
int IsWindowMode() { return g_windowSystem.windowMode; }
int IsWindowActive() { return g_windowSystem.active; }
int IsRunWhileInactive() { return g_windowSystem.runWhileInactive; }
int GetWindowCloseRequest() { return g_windowSystem.closeRequested; }

int GetDesktopSize(int* width, int* height, int* colorBits) {
  const WindowSystemState& state = g_windowSystem;
  // Before the main window exists, the values are read from the system. Afterwards, the values
  // stored in the state are returned. Each pointer may be null.
  const bool live = state.mainWindow == nullptr;
  if (width) *width = live ? GetSystemMetrics(SM_CXSCREEN) : state.desktopWidth;
  if (height) *height = live ? GetSystemMetrics(SM_CYSCREEN) : state.desktopHeight;
  if (colorBits) *colorBits = live ? ReadDesktopColorBits() : state.desktopColorBits;
  return 0;
}

double GetWindowScale(double* x, double* y) {
  WindowSystemState& state = g_windowSystem;
  // A non-positive scale is repaired to 1.0 and stored. Full screen reports 1.0 without touching
  // the stored scale. The return value is the x scale.
  if (state.windowScaleX <= 0.0) state.windowScaleX = 1.0;
  if (state.windowScaleY <= 0.0) state.windowScaleY = 1.0;
  const double scaleX = state.windowMode ? state.windowScaleX : 1.0;
  const double scaleY = state.windowMode ? state.windowScaleY : 1.0;
  if (x) *x = scaleX;
  if (y) *y = scaleY;
  return scaleX;
}
