// Window classes, creating, showing and destroying windows, and their
// stored values (text, styles, user data).
#include <SDL.h>

#include "kernel32/allocation_guard.h"
#include "platform/kernel32.h"
#include "user32/program_run.h"
#include "user32/single_copy_lock.h"
#include "user32/thread_queue.h"
#include "user32/window_messages.h"
#include "user32/window_presenter.h"
#include "user32/window_state.h"
#include "user32/window_surface_bridge.h"
#include "user32/window_system.h"
#include "user32/window_table.h"
#include "user32/x11_connection_loss.h"

namespace wqplat {
namespace {

// Where a window with CW_USEDEFAULT goes, and its size.
constexpr int kDefaultX = 64;
constexpr int kDefaultY = 64;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// WS_CAPTION is two bits; a window with only one of them, or neither, has no title bar, and its
// SDL window is made borderless.
bool IsBorderless(DWORD style) { return (style & WS_CAPTION) != WS_CAPTION; }

// Only the thread that made the window may act on it here. An unknown handle sets
// ERROR_INVALID_WINDOW_HANDLE, another thread's window sets ERROR_ACCESS_DENIED, and both give
// null.
std::shared_ptr<WindowRecord> OwnWindow(HWND window) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (record->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return record;
}

LPARAM PackPoint(LONG x, LONG y) { return MAKELONG(static_cast<SHORT>(x), static_cast<SHORT>(y)); }

// WM_SIZE carries the client size and WM_MOVE the client's screen origin, size first. It is sent
// again when a minimized window is restored.
void SendCreatedSizeAndPosition(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  CallWindowProcedure(window, WM_SIZE, SIZE_RESTORED, PackPoint(client.right, client.bottom));
  CallWindowProcedure(window, WM_MOVE, 0, PackPoint(origin.x, origin.y));
}

// Nothing here allocates: a window is forgotten whole, once, even when
// memory has run out (a refused window is forgotten while its making fails).
void ForgetWindow(const std::shared_ptr<WindowRecord>& record) {
  // Timers go only if the thread already has a queue. The class count drops here, which is what
  // lets UnregisterClassA succeed once the last window of the class is forgotten.
  if (auto queue = ExistingQueueOfThread(record->thread_id)) queue->KillWindowTimers(record->handle);
  {
    std::lock_guard lock(UserLock());
    --record->window_class->window_count;
  }
  ReleaseSingleCopyLock(record->single_copy_lock);
  RemoveWindow(record->handle);
}

// Enters a made window in the window table and counts it in its class, all
// or nothing, as ForgetWindow undoes it.
HWND EnterWindow(const std::shared_ptr<WindowRecord>& record) {
  // If holding the single-copy lock throws, the table entry is removed again before the exception
  // goes on. The class count has not been raised yet, so nothing is left behind.
  HWND window = AddWindow(record);
  try {
    record->single_copy_lock = HoldSingleCopyLock(record->window_class->name);
  } catch (...) {
    RemoveWindow(window);
    throw;
  }
  std::lock_guard lock(UserLock());
  ++record->window_class->window_count;
  return window;
}

// The messages of a window's making, up to its first show. False when the
// procedure refused the window or destroyed it (it is gone then).
bool AnnounceWindow(HWND window, const std::shared_ptr<WindowRecord>& record, CREATESTRUCTA& create) {
  const LPARAM create_lparam = reinterpret_cast<LPARAM>(&create);
  // A window refused at WM_NCCREATE is forgotten directly, and its procedure hears no WM_DESTROY.
  if (!CallWindowProcedure(window, WM_NCCREATE, 0, create_lparam)) {
    ForgetWindow(record);
    return false;
  }
  // A -1 result goes through DestroyWindow, so the procedure still gets WM_DESTROY and
  // WM_NCDESTROY.
  if (CallWindowProcedure(window, WM_CREATE, 0, create_lparam) == -1) {
    DestroyWindow(window);
    return false;
  }
  if (!IsWindow(window)) return false;  // destroyed by its own procedure
  SendCreatedSizeAndPosition(window);
  // The record's style never keeps WS_VISIBLE, so this show takes ShowWindow's full first-show
  // path, after the first size and move.
  if (create.style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return true;
}

}  // namespace
}  // namespace wqplat

using namespace wqplat;

// cbSize must match exactly, and a name and a procedure are required. Atoms count up from 0xC000,
// one per successful registration; a name already registered is refused and uses no atom.
ATOM RegisterClassExA(const WNDCLASSEXA* window_class) {
  if (!window_class || window_class->cbSize != sizeof(WNDCLASSEXA) || !window_class->lpszClassName ||
      !window_class->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static ATOM next_atom = 0xC000;
  auto record = std::make_shared<WindowClassRecord>();
  record->name = window_class->lpszClassName;
  record->style = window_class->style;
  record->procedure = window_class->lpfnWndProc;
  record->instance = window_class->hInstance;
  record->icon = window_class->hIcon;
  record->cursor = window_class->hCursor;
  record->background = window_class->hbrBackground;
  std::lock_guard lock(UserLock());
  if (!AddWindowClass(record)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  return next_atom++;
}

// The instance is ignored. A class with windows still counted stays registered and sets
// ERROR_CLASS_HAS_WINDOWS.
BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE /*instance*/) {
  std::lock_guard lock(UserLock());
  auto record = class_name ? FindWindowClass(class_name) : nullptr;
  if (!record) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (record->window_count > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  RemoveWindowClass(record->name);
  return TRUE;
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
  // The work runs inside Win32OrWhenOutOfMemory, with null as its other result; the catch below
  // cleans up and rethrows into it.
  return wqplat::Win32OrWhenOutOfMemory(nullptr, [&]() -> HWND {
    auto window_class = class_name ? FindWindowClass(class_name) : nullptr;
    if (!window_class) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // An overlapped window always has a caption, as on Windows.
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // CW_USEDEFAULT in x sets both x and y, and in width sets both width and height. So x of
    // CW_USEDEFAULT with y 200 still places the window at (64, 64).
    if (x == CW_USEDEFAULT) {
      x = kDefaultX;
      y = kDefaultY;
    }
    if (width == CW_USEDEFAULT) {
      width = kDefaultWidth;
      height = kDefaultHeight;
    }
    auto record = std::make_shared<WindowRecord>();
    record->window_class = window_class;
    record->procedure = window_class->procedure;
    // Visibility lives in the visible flag, never in the style; GetWindowLongPtrA adds WS_VISIBLE
    // back.
    record->style = style & ~WS_VISIBLE;
    record->ex_style = ex_style;
    record->window_rect = RECT{x, y, x + width, y + height};
    record->text = window_name ? window_name : "";
    record->thread_id = GetCurrentThreadId();
    record->accepts_files = (ex_style & WS_EX_ACCEPTFILES) != 0;
    // Without a desktop there is nowhere to put a window.
    if (!EnsureWindowSystem()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    InstallWindowSurface();
    ClaimEventThread();
    // The presenter may be null and the window is made without one; the uses of it shown here all
    // check for that.
    record->presenter = WindowPresenter::Create(record->text, ClientRectOnScreen(*record), IsBorderless(style),
                                                (ex_style & WS_EX_LAYERED) != 0);
    if (record->presenter) record->sdl_window_id = record->presenter->sdl_window_id();
    // From here the handle is in the table, so each failure path below removes it again, through
    // ForgetWindow or DestroyWindow.
    HWND window = EnterWindow(record);
    // The fields list the call's parameters in reverse. Its style is the one after the caption was
    // added, with WS_VISIBLE still in it, which decides the first show.
    CREATESTRUCTA create{parameter,   instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
                         window_name, class_name, ex_style};
    try {
      // False means the window is already gone, so the caller gets null and has nothing to clean
      // up.
      if (!AnnounceWindow(window, record, create)) return nullptr;
    } catch (...) {
      // Memory ran out once the procedure knew the window: the program
      // gets no handle, so the window must not outlive the call, and the
      // procedure hears it go as it heard it come.
      if (IsWindow(window)) DestroyWindow(window);
      // The exception goes on only after the window is gone.
      throw;
    }
    // A broken connection to the display took every window with it, and it
    // takes one made since at once.
    if (!record->presenter && !(style & WS_CHILD) && X11ConnectionLost()) PostToWindow(window, WM_CLOSE, 0, 0);
    return window;
  });
}

// The destroying flag makes a repeated call, including one from the window's own WM_DESTROY,
// return TRUE without sending the messages twice. The record stays in the table until
// ForgetWindow, so the procedure still receives both messages.
BOOL DestroyWindow(HWND window) {
  auto record = OwnWindow(window);
  if (!record) return FALSE;
  {
    std::lock_guard lock(UserLock());
    if (record->destroying) return TRUE;
    record->destroying = true;
  }
  if (ActiveWindow() == window) ActivateWindow(nullptr);
  if (record->presenter) record->presenter->Show(false);
  CallWindowProcedure(window, WM_DESTROY, 0, 0);
  CallWindowProcedure(window, WM_NCDESTROY, 0, 0);
  ForgetWindow(record);
  return TRUE;
}

// The desktop handle counts as a window though it has no record.
BOOL IsWindow(HWND window) { return window == GetDesktopWindow() || FindWindowRecord(window) != nullptr; }

// An unknown handle reads as not visible.
BOOL IsWindowVisible(HWND window) {
  auto record = FindWindowRecord(window);
  std::lock_guard lock(UserLock());
  return record && record->visible;
}

// Returns the old visibility. Every command but SW_HIDE shows the window. SW_SHOWMINNOACTIVE
// minimizes without activating, SW_SHOWMINIMIZED also activates, and SW_MINIMIZE deactivates an
// active window.
BOOL ShowWindow(HWND window, int command) {
  auto record = OwnWindow(window);
  if (!record) return FALSE;
  bool was_visible;
  bool was_minimized;
  {
    std::lock_guard lock(UserLock());
    was_visible = record->visible;
    was_minimized = record->minimized;
    record->visible = command != SW_HIDE;
    record->minimized = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    // Noted for top-level windows with a presenter only.
    if (record->visible && record->presenter && !(record->style & WS_CHILD)) NoteTopLevelWindowShown();
  }
  // Hiding an already hidden window sends nothing and returns FALSE.
  if (command == SW_HIDE) {
    if (was_visible) {
      if (record->presenter) record->presenter->Show(false);
      CallWindowProcedure(window, WM_SHOWWINDOW, FALSE, 0);
      if (ActiveWindow() == window) ActivateWindow(nullptr);
    }
    return was_visible;
  }
  // WM_SHOWWINDOW reaches the procedure before the SDL window appears. The whole client is then
  // invalid, so the first WM_PAINT covers it.
  if (!was_visible) {
    CallWindowProcedure(window, WM_SHOWWINDOW, TRUE, 0);
    if (record->presenter) record->presenter->Show(true);
    InvalidateClientArea(window, true);
    BeginProgramRunOnShow(window);
  }
  // SIZE_MINIMIZED is sent only on the change, so a repeated minimize is silent.
  if (record->minimized) {
    if (!was_minimized) {
      if (record->presenter) record->presenter->Minimize();
      CallWindowProcedure(window, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    if (command == SW_MINIMIZE && ActiveWindow() == window) ActivateWindow(nullptr);
    if (command != SW_SHOWMINIMIZED) return was_visible;
  } else if (was_minimized) {
    if (record->presenter) record->presenter->Show(true);
    SendCreatedSizeAndPosition(window);
  }
  // SW_SHOWNOACTIVATE and SW_SHOWNA show the window without activating it.
  if (command != SW_SHOWNOACTIVATE && command != SW_SHOWNA) ActivateWindow(window);
  return was_visible;
}

// Any thread may set the text; the presenter's title changes while UserLock is held.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(UserLock());
  record->text = text ? text : "";
  if (record->presenter) record->presenter->SetTitle(record->text);
  return TRUE;
}

// Copies at most max_count - 1 characters and always ends with a zero: "Hello" with max_count 3
// gives "He" and returns 2. A null buffer, or a max_count of 0 or less, returns 0 without writing.
int GetWindowTextA(HWND window, LPSTR text, int max_count) {
  auto record = FindWindowRecord(window);
  if (!record || !text || max_count <= 0) return 0;
  std::lock_guard lock(UserLock());
  std::size_t length = std::min(record->text.size(), static_cast<std::size_t>(max_count - 1));
  record->text.copy(text, length);
  text[length] = '\0';
  return static_cast<int>(length);
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::lock_guard lock(UserLock());
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(record->style | (record->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG>(record->ex_style);
    case GWLP_USERDATA: return record->user_data;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(record->procedure);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

// The old value comes from GetWindowLongPtrA before the store; for an unknown index both calls
// return 0 with ERROR_INVALID_PARAMETER.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR previous = GetWindowLongPtrA(window, index);
  {
    std::lock_guard lock(UserLock());
    switch (index) {
      // WS_VISIBLE is never stored; a change to it becomes a ShowWindow call below.
      case GWL_STYLE: record->style = static_cast<DWORD>(value) & ~WS_VISIBLE; break;
      case GWL_EXSTYLE: record->ex_style = static_cast<DWORD>(value); break;
      case GWLP_USERDATA: record->user_data = value; break;
      case GWLP_WNDPROC: record->procedure = reinterpret_cast<WNDPROC>(value); break;
      default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
  }
  // The frame follows the style at once: keep the window rectangle and fit
  // the on-screen client area inside it.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) SyncPresenter(window);
  // The old style included WS_VISIBLE from the visible flag: clearing the bit hides the window,
  // and setting it shows the window without activating it. ShowWindow acts only on the owning
  // thread.
  if (index == GWL_STYLE && ((previous ^ value) & WS_VISIBLE)) {
    ShowWindow(window, (value & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  }
  return previous;
}

LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrA(window, index)); }

LONG SetWindowLongA(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

// Returns the previous setting; any nonzero enable turns it on.
BOOL WINNLSEnableIME(HWND window, BOOL enable) {
  auto record = FindWindowRecord(window);
  if (!record) return FALSE;
  std::lock_guard lock(UserLock());
  BOOL previous = record->ime_enabled;
  record->ime_enabled = enable != FALSE;
  return previous;
}
