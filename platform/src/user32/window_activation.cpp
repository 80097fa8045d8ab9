// The active window and the calls that change it.
#include <unistd.h>

#include "platform/kernel32.h"
#include "user32/window_messages.h"
#include "user32/window_presenter.h"
#include "user32/window_state.h"
#include "user32/window_table.h"

namespace wqplat {
namespace {

// One active window for the process; it also answers as the foreground and focus window.
HWND active_window = nullptr;  // guarded by UserLock()

WPARAM ActivationWParam(WORD state, HWND window) {
  auto record = FindWindowRecord(window);
  bool minimized = record && record->minimized;
  // The low word is the activation state, and the high word is 1 when the window is minimized.
  return static_cast<WPARAM>(MAKELONG(state, minimized ? 1 : 0));
}

bool IsUsableWindow(HWND window) {
  auto record = FindWindowRecord(window);
  // A window being destroyed cannot be activated.
  return record && !record->destroying;
}

void RaiseOnScreen(HWND window) {
  auto record = FindWindowRecord(window);
  // Only a window with a presenter is raised on screen; otherwise only activation changes.
  if (record && record->presenter) record->presenter->Raise();
}

}  // namespace

HWND ActiveWindow() {
  std::lock_guard lock(UserLock());
  return active_window;
}

void ActivateWindow(HWND target) {
  HWND previous;
  {
    std::lock_guard lock(UserLock());
    previous = active_window;
    // Activating the window that is already active sends no messages.
    if (previous == target) return;
    // The new window is stored before any message is sent, so a window procedure asking
    // GetActiveWindow during WM_ACTIVATE sees the target.
    active_window = target;
  }
  // A previous window destroyed since then gets no messages. The old window is always told before
  // the new one.
  if (previous && IsWindow(previous)) {
    RunOnWindowThread(previous, [previous, target] {
      CallWindowProcedure(previous, WM_ACTIVATE, ActivationWParam(WA_INACTIVE, previous),
                          reinterpret_cast<LPARAM>(target));
      // WM_ACTIVATEAPP goes out only when activation leaves the program (no target) or arrives
      // from nothing active.
      if (!target) CallWindowProcedure(previous, WM_ACTIVATEAPP, FALSE, 0);
      CallWindowProcedure(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
    });
  }
  if (target) {
    RunOnWindowThread(target, [previous, target] {
      if (!previous) CallWindowProcedure(target, WM_ACTIVATEAPP, TRUE, 0);
      CallWindowProcedure(target, WM_ACTIVATE, ActivationWParam(WA_ACTIVE, target), reinterpret_cast<LPARAM>(previous));
      CallWindowProcedure(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    });
  }
}

}  // namespace wqplat

using namespace wqplat;

HWND SetActiveWindow(HWND window) {
  // The previous window is read before the check and returned only on success.
  HWND previous = ActiveWindow();
  if (!IsUsableWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  ActivateWindow(window);
  return previous;
}

HWND GetActiveWindow() { return ActiveWindow(); }

HWND GetForegroundWindow() { return ActiveWindow(); }

HWND GetFocus() { return ActiveWindow(); }

BOOL SetForegroundWindow(HWND window) {
  // Unlike BringWindowToTop, this sets no last error on failure.
  if (!IsUsableWindow(window)) return FALSE;
  RaiseOnScreen(window);
  ActivateWindow(window);
  return TRUE;
}

BOOL BringWindowToTop(HWND window) {
  if (!IsUsableWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RaiseOnScreen(window);
  ActivateWindow(window);
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Every window belongs to this process.
  if (process_id) *process_id = static_cast<DWORD>(getpid());
  return record->thread_id;
}

BOOL AttachThreadInput(DWORD attach_thread, DWORD attach_to_thread, BOOL /*attach*/) {
  // Zero or identical thread ids are refused; any other pair succeeds without changing anything.
  if (attach_thread == 0 || attach_to_thread == 0 || attach_thread == attach_to_thread) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
