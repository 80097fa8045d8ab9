// The framework window's procedure and its handlers of each message.
#include "system/window_procedure.h"

#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/input/input_devices.h"
#include "core/network/network_handles.h"
#include "core/text_input/text_input.h"
#include "core/window/cursor_services.h"
#include "core/window/dropped_files.h"
#include "core/window/window_sizing.h"
#include "core/window/window_system_state.h"
#include "graphics/screen/device_rebuild.h"
#include "graphics/screen/graphics_start.h"
#include "graphics/screen/present_screen.h"
#include "sound/sound_system.h"
#include "system/window_mode.h"

namespace {

// Forwarded to the music handler with both parameters.
constexpr UINT kMciNotify = 0x3B9;
// The private messages of a keyboard hook that set (wParam 1) or clear its
// two hook-key flags.
constexpr UINT kHookKeyFlagAMessage = WM_USER + 111;
constexpr UINT kHookKeyFlagBMessage = WM_USER + 112;
// Socket notifications; HandleSocketEvent takes lParam before wParam.
constexpr UINT kSocketEvent = WM_USER + 261;
// The ending flag's value when the window was closed before the library was
// terminated; readers only test it for non-zero.
constexpr int kEndingAfterWindowClosed = 4;
// In full screen on the Direct3D renderer, hits within this many rows of the top of the screen are
// reported as the menu.
constexpr int kMenuHitRows = 8;

// Keeps the shared window rectangle current; called for moves, sizes and drags.
void StoreWindowRect(HWND window) { GetWindowRect(window, &WindowSystem().windowRect); }

// Control characters that text input edits with; other controls are dropped.
bool IsEditingControl(unsigned char ch) {
  switch (ch) {
    case 0x01:
    case 0x03:
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x10:
    case 0x16:
    case 0x18:
    case 0x1B: return true;
    default: return false;
  }
}

void HandleChar(WPARAM wParam) {
  unsigned char ch = static_cast<unsigned char>(wParam);
  // A line feed becomes a carriage return so that both end a line; only the low byte of wParam is
  // kept, and any byte from 0x20 up, including bytes of multibyte characters, is pushed.
  if (ch == '\n') ch = '\r';
  if (ch >= 0x20 || IsEditingControl(ch)) PushTypedByte(ch);
}

// Left, right and middle presses record 1, 2 and 4; WM_SETCURSOR and the other mouse messages only
// reach the cursor step.
void HandleMouseButton(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: RecordMouseClick(1); break;
    case WM_RBUTTONDOWN: RecordMouseClick(2); break;
    case WM_MBUTTONDOWN: RecordMouseClick(4); break;
    default: break;
  }
  // While the cursor is hidden it is cleared again on every mouse message, so the class cursor
  // does not come back.
  if (!WindowSystem().cursorShown) {
    SetCursor(nullptr);
    DriveCursorCounter(false);
  }
}

void HandlePaint(HWND window) {
  WindowSystemState& state = WindowSystem();
  // Set on every WM_PAINT, in either mode.
  state.hasPainted = 1;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  // In full screen, BeginPaint and EndPaint only validate the update region.
  if (state.windowMode) {
    state.painting = 1;
    // Until initialisation the invalid area is filled black; after it, the area is redrawn only
    // when the draw target is -2.
    if (state.initialised) {
      if (GetDrawTarget() == -2) FlipScreenCore(&paint.rcPaint);
    } else {
      FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    state.painting = 0;
  }
  EndPaint(window, &paint);
}

// A desktop change the screen can live with: the same mode, or one the
// graphics can be restored into.
bool DisplayChangeAcceptable(WPARAM newBits, LPARAM newSize) {
  int width = 0;
  int height = 0;
  GetScreenSize(&width, &height);
  const int bits = GetScreenColorBits();
  const int newWidth = LOWORD(newSize);
  const int newHeight = HIWORD(newSize);
  const int depth = static_cast<int>(newBits);
  // An unchanged size and depth is always accepted.
  if (newWidth == width && newHeight == height && depth == bits) return true;
  // Otherwise a restore callback must be set, 24 bits is refused, a change to 8 bits is allowed
  // only from 8 bits, and the desktop must not shrink; for example, 640 x 480 at 16 bits to 1024 x
  // 768 at 32 passes, but a change to 8 bits fails.
  return IsRestoreGraphCallbackSet() && depth != 24 && (depth == bits || depth != 8) && newWidth >= width &&
         newHeight >= height;
}

void HandleDisplayChange(WPARAM wParam, LPARAM lParam) {
  WindowSystemState& state = WindowSystem();
  // Only window mode checks the change, and not while ChangeWindowMode itself is switching.
  if (state.windowMode && !state.changingMode) {
    if (!DisplayChangeAcceptable(wParam, lParam)) {
      LogWrite("復元関数が登録されていないためか画面が２４ビットカラーに変更されたため終了します\n");
      LogWrite("またはスクリーンが小さすぎるためか色ビット数の違いが大きいためか終了します\n");
      // An unacceptable change closes the window and leaves displayChanged unset.
      RequestWindowClose();
      return;
    }
    ResumeAllMovies();
  }
  // Setting displayChanged ends the wait loop in ChangeWindowMode.
  state.displayChanged = 1;
}

void HandleSizing(HWND window, WPARAM edge, LPARAM lParam) {
  WindowSystemState& state = WindowSystem();
  StoreWindowRect(window);
  if (!state.windowMode || window != state.mainWindow) return;
  RECT client{};
  GetClientRect(window, &client);
  AspectSizing sizing{};
  // lParam points at the rectangle being dragged; it is adjusted and written back so that Windows
  // uses the corrected size.
  sizing.dragged = *reinterpret_cast<RECT*>(lParam);
  sizing.edge = static_cast<int>(edge);
  sizing.frameWidth = (state.windowRect.right - state.windowRect.left) - client.right;
  sizing.frameHeight = (state.windowRect.bottom - state.windowRect.top) - client.bottom;
  GetScreenSize(&sizing.screenWidth, &sizing.screenHeight);
  GetDesktopSize(&sizing.desktopWidth, &sizing.desktopHeight, nullptr);
  const double scale = ApplyAspectSizing(&sizing);
  *reinterpret_cast<RECT*>(lParam) = sizing.dragged;
  // One scale for both axes keeps the screen's aspect ratio.
  state.windowScaleX = scale;
  state.windowScaleY = scale;
}

void HandleDestroy() {
  WindowSystemState& state = WindowSystem();
  LogWrite("ウインドウが破棄されようとしています\n");
  state.windowDestroyed = 1;
  // quit is raised only after the quit message is posted.
  PostQuitMessage(0);
  state.quit = 1;
  LogWrite("ソフトを終了する準備が整いました\n");
}

}  // namespace

void RequestWindowClose() {
  WindowSystemState& state = WindowSystem();
  // Repeated requests post only one WM_CLOSE.
  if (state.closeRequested) return;
  state.closeRequested = 1;
  PostMessageA(state.mainWindow, WM_CLOSE, 0, 0);
}

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystemState& state = WindowSystem();
  // Handlers that break fall through to DefWindowProcA; those that return skip it.
  switch (message) {
    case WM_DESTROY: HandleDestroy(); break;
    case WM_MOVE:
      StoreWindowRect(window);
      // In full screen, or during a mode change, the client rectangle is not moved.
      if (state.windowMode && !state.changingMode) UpdateClientRect(lParam);
      break;
    case WM_SIZE:
      StoreWindowRect(window);
      // A maximised size is left as it is; any other size is snapped back to the scaled screen.
      if (wParam != SIZE_MAXIMIZED) UpdateWindowRect();
      break;
    case WM_ACTIVATE: return HandleActivation(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
      // Only the application's deactivation is handled here; activation goes to the default
      // procedure.
      if (wParam == 0) return HandleActivation(window, message, wParam, lParam);
      break;
    case WM_PAINT: HandlePaint(window); break;
    case WM_CLOSE:
      LogWrite("ウインドウを閉じようとしています\n");
      DestroyWindow(state.mainWindow);
      // An ending value set earlier is kept; returning 0 keeps DefWindowProcA from destroying the
      // window a second time.
      if (state.ending == 0) state.ending = kEndingAfterWindowClosed;
      return 0;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: HandleMouseButton(message); break;
    case WM_DISPLAYCHANGE: HandleDisplayChange(wParam, lParam); break;
    case WM_NCHITTEST:
      // The high word is the screen y, which in full screen equals the client y.
      if (!state.windowMode && IsDirect3DRendererInUse() && static_cast<SHORT>(HIWORD(lParam)) < kMenuHitRows) {
        return HTMENU;
      }
      break;
    case WM_KEYDOWN:
      if (const int editChar = FindEditKeyChar(wParam); editChar != 0) {
        PushInputChar(static_cast<unsigned char>(editChar));
      }
      break;
    case WM_CHAR: HandleChar(wParam); break;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY:
    case WM_IME_REQUEST: return HandleImeMessage(message, wParam, lParam);
    case WM_SYSCOMMAND:
      // Returning 1 without default processing keeps the monitor from powering down and the screen
      // saver from starting.
      if ((wParam & 0xFFF0u) == SC_MONITORPOWER || (wParam & 0xFFF0u) == SC_SCREENSAVE) return 1;
      break;
    // Each message counts one notch by the sign of the delta, so a delta of 240 still adds only 1.
    case WM_MOUSEWHEEL: state.mouseWheel += static_cast<SHORT>(HIWORD(wParam)) > 0 ? 1 : -1; break;
    case WM_SIZING: HandleSizing(window, wParam, lParam); break;
    case WM_MOVING:
      StoreWindowRect(window);
      // In full screen, the drag rectangle is replaced by the current one, so the window cannot
      // move.
      if (!state.windowMode) *reinterpret_cast<RECT*>(lParam) = state.windowRect;
      break;
    case WM_DROPFILES: StoreDroppedFiles(reinterpret_cast<HDROP>(wParam)); break;
    case kMciNotify: HandleMusicMciNotify(wParam, lParam); break;
    case kHookKeyFlagAMessage:
    // Message A sets flag 0 and message B sets flag 1; wParam 1 sets the flag and any other value
    // clears it.
    case kHookKeyFlagBMessage: SetHookKeyFlag(message == kHookKeyFlagAMessage ? 0 : 1, wParam == 1); break;
    case kSocketEvent: return HandleSocketEvent(lParam, wParam);
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
