// The cursor, the mouse position and clicks, and bringing a window to the front.
#include "core/window/cursor_services.h"

#include "core/window/menu_toolbar.h"
#include "core/window/window_system_state.h"

// A function-local static, zero-initialised on first use, so the count starts at 0.
MouseClickLog& MouseClicks() {
  static MouseClickLog log;
  return log;
}

// ShowCursor moves a display counter and the cursor shows while it is >= 0. Looping until that
// state is reached works whatever calls came before.
void DriveCursorCounter(bool show) {
  if (show) {
    while (ShowCursor(TRUE) < 0) {
    }
  } else {
    while (ShowCursor(FALSE) >= 0) {
    }
  }
}

// Flag -1 stores nothing and always reapplies the current setting. Other values are stored and
// skipped when the shown state would not change. A shown menu bar forces the cursor on: flag 0
// with the menu bar shown still gives show 1.
int SetMouseVisible(int flag) {
  WindowSystemState& state = WindowSystem();
  if (flag != -1) state.mouseVisible = flag;
  const int show = (state.mouseVisible == 1 || IsMenuBarShown()) ? 1 : 0;
  if (flag != -1 && show == state.cursorShown) return 0;
  DriveCursorCounter(show != 0);
  // Posted so the window sets its cursor again at once.
  if (state.mainWindow != nullptr) PostMessageA(state.mainWindow, WM_SETCURSOR, 0, 0);
  state.cursorShown = show;
  return 0;
}

int GetMousePosition(int* x, int* y) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const WindowSystemState& state = WindowSystem();
  int mouseX = cursor.x;
  int mouseY = cursor.y;
  // In window mode, screen coordinates become screen-image ones: subtract the client origin (and
  // the tool bar for y), then divide by the scale. For example, cursor.x 500, left 100 and scale
  // 2.0 give 200. Full screen returns screen coordinates unchanged.
  if (state.windowMode) {
    double scaleX = 1.0;
    double scaleY = 1.0;
    GetWindowScale(&scaleX, &scaleY);
    mouseX = static_cast<int>((cursor.x - state.clientRect.left) / scaleX);
    mouseY = static_cast<int>((cursor.y - state.clientRect.top - GetToolBarHeight()) / scaleY);
  }
  if (x) *x = mouseX;
  if (y) *y = mouseY;
  return 0;
}

void RecordMouseClick(int button) {
  MouseClickLog& log = MouseClicks();
  // Clicks beyond 32 are dropped without notice.
  if (log.count >= kMaxLoggedClicks) return;
  MouseClick& click = log.clicks[log.count++];
  click.button = button;
  GetMousePosition(&click.x, &click.y);
}

int GetMouseClickCount() { return MouseClicks().count; }
const MouseClick* GetMouseClick(int index) {
  const MouseClickLog& log = MouseClicks();
  // Returns null for any index outside the logged range.
  return index >= 0 && index < log.count ? &log.clicks[index] : nullptr;
}

int GetWindowClientScreenRect(RECT* rect) {
  *rect = WindowSystem().clientRect;
  const int toolBar = GetToolBarHeight();
  rect->top += toolBar;
  rect->bottom += toolBar;
  return 0;
}

int ForceForegroundWindow(HWND window, int topmost) {
  const DWORD ownThread = GetWindowThreadProcessId(window, nullptr);
  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  // Sharing input with the foreground thread and zeroing the foreground lock timeout let
  // SetForegroundWindow take effect. The saved timeout is put back afterwards.
  AttachThreadInput(ownThread, foregroundThread, TRUE);
  DWORD savedTimeout = 0;
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &savedTimeout, 0);
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  SetForegroundWindow(window);
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(savedTimeout)),
                        0);
  AttachThreadInput(ownThread, foregroundThread, FALSE);
  if (topmost == 1) {
    // Topmost applies to the main window, not to the window passed in.
    SetWindowPos(WindowSystem().mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
  }
  return 0;
}
