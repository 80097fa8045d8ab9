// Window mode and full screen: the mode flag, the window's style and
// rectangles for the current mode, and the display modes full screen needs.
#include "system/window_mode.h"

#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/window/main_window.h"
#include "core/window/menu_toolbar.h"
#include "core/window/window_system_state.h"
#include "graphics/mask/mask_screen.h"
#include "graphics/screen/draw_target.h"
#include "graphics/screen/screen_mode.h"
#include "system/message_loop.h"

namespace {

// Passes of message processing that ChangeWindowMode spends waiting for the display change to be
// reported.
constexpr int kDisplayChangeWaitPasses = 10;

// The window-mode client height is the screen height plus the tool bar height, so both fit.
int ClientHeightWithToolBar(int screenHeight) { return screenHeight + GetToolBarHeight(); }

bool Is320x240(int width, int height) { return width == 320 && height == 240; }

}  // namespace

// Example: an 800 x 600 screen is usable just when 800 x 600 is listed; an unlisted 320 x 240
// screen is usable only with the hardware renderer on and 640 x 480 listed.
int FullScreenSizeUsable() {
  int width = 0;
  int height = 0;
  GetScreenSize(&width, &height);
  // 320 x 240 is drawn enlarged on 640 x 480, which only the hardware
  // renderer does, and only where the display offers 640 x 480.
  return IsDisplayModeListed(width, height) ||
         (Is320x240(width, height) && GetUseHardwareRenderer() && IsDisplayModeListed(640, 480));
}

void EmulateFullScreen320x240() {
  int width = 0;
  int height = 0;
  GetScreenSize(&width, &height);
  // Nothing happens in window mode or for any other size.
  if (WindowSystem().windowMode || !Is320x240(width, height)) return;
  // The flag is raised before the screen becomes 640 x 480, and the current colour bits are kept.
  SetEmulate320x240(1);
  SetScreenMode(640, 480, GetScreenColorBits(), -1);
}

int IsDisplayModeListed(int width, int height) {
  const int count = GetDisplayModeCount();
  // A linear scan over every mode the screen layer reports; with no modes the answer is 0.
  for (int i = 0; i < count; ++i) {
    DisplayModeRecord mode{};
    GetDisplayMode(&mode, i);
    if (mode.width == width && mode.height == height) return 1;
  }
  return 0;
}

void GetScaledScreenSize(int* width, int* height) {
  int screenWidth = 0;
  int screenHeight = 0;
  GetScreenSize(&screenWidth, &screenHeight);
  // Example: 640 x 480 with scales 1.5 gives 960 x 720; 641 x 480 with 0.7 gives 448 x 336,
  // because the casts cut the fractions off.
  double scaleX = 1.0;
  double scaleY = 1.0;
  GetWindowScale(&scaleX, &scaleY);
  *width = static_cast<int>(screenWidth * scaleX);
  *height = static_cast<int>(screenHeight * scaleY);
}

RECT CentredWindowRect(int clientWidth, int clientHeight) {
  RECT frame{0, 0, clientWidth, clientHeight};
  // Grows the client rectangle outward to the whole frame for the current style and extended
  // style, with no menu.
  AdjustWindowRectEx(&frame, GetMainWindowStyle(), FALSE, GetMainWindowExStyle());
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int desktopWidth = 0;
  int desktopHeight = 0;
  GetDesktopSize(&desktopWidth, &desktopHeight, nullptr);
  // Example: a 656 x 519 frame on a 1920 x 1080 desktop starts at 632, 280; a frame wider than the
  // desktop gets a negative x, which SetWindowStyleForMode later corrects.
  const int x = (desktopWidth - width) / 2;
  const int y = (desktopHeight - height) / 2;
  return RECT{x, y, x + width, y + height};
}

void ReadClientScreenRect() {
  WindowSystemState& state = WindowSystem();
  RECT client{};
  // GetClientRect starts at 0, 0, so its right and bottom are the client width and height;
  // converting the origin gives the screen position.
  GetClientRect(state.mainWindow, &client);
  POINT origin{0, 0};
  ClientToScreen(state.mainWindow, &origin);
  state.clientRect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

int StoreWindowModeFlag(int flag) {
  WindowSystem().windowMode = flag;
  LogWrite(flag ? "ウインドウモードフラグが立てられました\n" : "ウインドウモードフラグが倒されました\n");
  return 0;
}

int ChangeWindowMode(int flag) {
  LogWrite("ChangeWindowMode実行 \n");
  WindowSystemState& state = WindowSystem();
  // Asking for the current mode does nothing and reports success.
  if (flag == state.windowMode) return 0;
  // Only a switch to full screen with an existing window needs a usable screen size; without one,
  // -1 is returned before any state changes.
  const bool rebuildsFullScreen = flag == 0 && state.mainWindow != nullptr;
  if (rebuildsFullScreen && !FullScreenSizeUsable()) return -1;
  state.visibleStyle = 1;
  // Cleared here so that the wait below ends only on a display change reported after this call.
  state.displayChanged = 0;
  StoreWindowModeFlag(flag);
  if (rebuildsFullScreen) EmulateFullScreen320x240();
  // Before the window exists, only the flag is stored.
  if (state.mainWindow == nullptr) return 0;

  // While this is set, the window procedure skips its window-mode handling of WM_MOVE and
  // WM_DISPLAYCHANGE.
  state.changingMode = 1;
  SetWindowStyleForMode();
  const int result = ApplyScreenMode(-1, -1, -1, 1, -1);
  // A mode change may bring no WM_DISPLAYCHANGE, so the wait is bounded.
  for (int pass = 0; pass < kDisplayChangeWaitPasses; ++pass) {
    // Stops early when message processing returns non-zero or a WM_DISPLAYCHANGE has set
    // displayChanged; the result returned is still the one from applying the screen mode.
    if (ProcessWindowMessages() != 0 || state.displayChanged) break;
  }
  state.changingMode = 0;
  return result;
}

int SetWindowStyleForMode() {
  WindowSystemState& state = WindowSystem();
  HWND window = state.mainWindow;
  if (window == nullptr) return 0;
  LogWrite(state.windowMode ? "ウインドウスタイルをウインドウモード用に変更します... "
                            : "ウインドウスタイルをフルスクリーンモード用に変更します... ");
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(GetMainWindowStyle()));
  SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(GetMainWindowExStyle()));
  // Full screen: the client rectangle is the screen at 0, 0, the window is topmost and covers it,
  // and the cursor is hidden.
  if (!state.windowMode) {
    int width = 0;
    int height = 0;
    GetScreenSize(&width, &height);
    state.clientRect = RECT{0, 0, width, height};
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, width, height, SWP_NOREDRAW);
    SetMouseVisible(0);
  } else {
    int width = 0;
    int height = 0;
    GetScaledScreenSize(&width, &height);
    // Window mode: the frame is centred around the scaled screen plus the tool bar, first taken
    // out of topmost and then placed again without changing the z-order.
    RECT frame = CentredWindowRect(width, ClientHeightWithToolBar(height));
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    SetWindowPos(window, HWND_NOTOPMOST, frame.left, frame.top, frameWidth, frameHeight, 0);
    SetWindowPos(window, nullptr, frame.left, frame.top, frameWidth, frameHeight, SWP_NOZORDER);
    ReadClientScreenRect();
    // If centring pushed the client area off the top or left of the screen, the window is moved
    // back by that much; for example, a client top of -12 shifts the frame down 12 rows.
    const int shiftX = state.clientRect.left < 0 ? -state.clientRect.left : 0;
    const int shiftY = state.clientRect.top < 0 ? -state.clientRect.top : 0;
    if (shiftX != 0 || shiftY != 0) {
      SetWindowPos(window, nullptr, frame.left + shiftX, frame.top + shiftY, frameWidth, frameHeight, SWP_NOZORDER);
      ReadClientScreenRect();
    }
    SetMouseVisible(1);
  }
  LogWrite("完了\n");
  SetActiveWindow(window);
  // Posting WM_SETCURSOR lets the window procedure apply the cursor visibility again.
  PostMessageA(window, WM_SETCURSOR, 0, 0);
  return 0;
}

int UpdateWindowRect() {
  WindowSystemState& state = WindowSystem();
  HWND window = state.mainWindow;
  if (window == nullptr) return 0;
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  state.windowRect = windowRect;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  int width = 0;
  int height = 0;
  GetScaledScreenSize(&width, &height);
  height = ClientHeightWithToolBar(height);
  // The client rectangle is set to the target size straight away, before the window has been
  // resized.
  state.clientRect = RECT{origin.x, origin.y, origin.x + width, origin.y + height};
  // Frame thickness is the window size less the client size: a 656 x 519 window around a 640 x 480
  // client gives 16 x 39, so a 960 x 720 target with no tool bar becomes 976 x 759.
  const int frameWidth = (windowRect.right - windowRect.left) - client.right;
  const int frameHeight = (windowRect.bottom - windowRect.top) - client.bottom;
  // Moving to the size it already has would only bring another WM_SIZE.
  const int newWidth = frameWidth + width;
  const int newHeight = frameHeight + height;
  if (newWidth != windowRect.right - windowRect.left || newHeight != windowRect.bottom - windowRect.top) {
    MoveWindow(window, windowRect.left, windowRect.top, newWidth, newHeight, TRUE);
  }
  // visibleStyle is raised before restyling, so a WM_SIZE that arrives during
  // SetWindowStyleForMode does not restyle again.
  if (state.windowMode && !state.visibleStyle) {
    state.visibleStyle = 1;
    SetWindowStyleForMode();
  }
  return 0;
}

int UpdateClientRect(LPARAM packedPosition) {
  WindowSystemState& state = WindowSystem();
  // Casting to SHORT keeps negative coordinates, such as those on a monitor left of the primary
  // one: a low word of 0xFFF6 gives -10.
  const int left = static_cast<SHORT>(LOWORD(packedPosition));
  const int top = static_cast<SHORT>(HIWORD(packedPosition));
  // The size is kept; only the position follows the message.
  const int width = state.clientRect.right - state.clientRect.left;
  const int height = state.clientRect.bottom - state.clientRect.top;
  state.clientRect = RECT{left, top, left + width, top + height};
  // For draw target -4, the mask screen is switched off and then back to the state it had.
  if (GetDrawTarget() == -4) {
    const int maskWasOn = IsMaskScreenEnabled();
    EnableMaskScreen(0);
    EnableMaskScreen(maskWasOn);
  }
  RECT area{};
  // The draw area is read and set again unchanged, now that the client rectangle has moved.
  GetDrawArea(&area);
  SetDrawArea(area.left, area.top, area.right, area.bottom);
  return 0;
}
