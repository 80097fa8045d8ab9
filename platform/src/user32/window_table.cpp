// The process's window classes and windows.
#include "user32/window_table.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/kernel32.h"
#include "user32/window_frame.h"

namespace wqplat {
namespace {

std::vector<std::shared_ptr<WindowClassRecord>>& Classes() {
  static std::vector<std::shared_ptr<WindowClassRecord>> classes;
  return classes;
}

std::map<HWND, std::shared_ptr<WindowRecord>>& Windows() {
  static std::map<HWND, std::shared_ptr<WindowRecord>> windows;
  return windows;
}

// Window handles are small even numbers, as on Windows; they are not reused
// within a run, so a stale handle never names a new window.
std::uintptr_t next_window_handle = 0x10010;

}  // namespace

std::recursive_mutex& UserLock() {
  static std::recursive_mutex lock;
  return lock;
}

// std::equal with four iterators returns false when the lengths differ. Each byte is cast to
// unsigned char before toupper, so bytes above 0x7F are never passed as negative values. For
// example, "Edit" matches "EDIT".
bool SameClassName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

std::shared_ptr<WindowClassRecord> FindWindowClass(const std::string& name) {
  std::lock_guard lock(UserLock());
  for (const auto& window_class : Classes()) {
    if (SameClassName(window_class->name, name)) return window_class;
  }
  return nullptr;
}

// The name check re-enters the recursive UserLock() already held here, so finding and inserting
// happen as one step. A name that matches an existing class in any letter case is refused with
// false.
bool AddWindowClass(std::shared_ptr<WindowClassRecord> window_class) {
  std::lock_guard lock(UserLock());
  if (FindWindowClass(window_class->name)) return false;
  Classes().push_back(std::move(window_class));
  return true;
}

// Removes every class whose name matches in any letter case; the class's window_count is not
// consulted.
void RemoveWindowClass(const std::string& name) {
  std::lock_guard lock(UserLock());
  std::erase_if(Classes(), [&](const auto& window_class) { return SameClassName(window_class->name, name); });
}

// Handles run 0x10010, 0x10012, 0x10014 and so on. Any handle already in the window record is
// overwritten by the new one.
HWND AddWindow(std::shared_ptr<WindowRecord> window) {
  std::lock_guard lock(UserLock());
  HWND handle = reinterpret_cast<HWND>(next_window_handle);
  next_window_handle += 2;
  window->handle = handle;
  Windows()[handle] = std::move(window);
  return handle;
}

void RemoveWindow(HWND handle) {
  std::lock_guard lock(UserLock());
  Windows().erase(handle);
}

std::shared_ptr<WindowRecord> FindWindowRecord(HWND handle) {
  std::lock_guard lock(UserLock());
  auto found = Windows().find(handle);
  return found == Windows().end() ? nullptr : found->second;
}

// Only windows with a presenter are considered, so windows without a display, whose id stays 0,
// never match.
std::shared_ptr<WindowRecord> FindWindowBySdlId(std::uint32_t sdl_window_id) {
  std::lock_guard lock(UserLock());
  for (const auto& [handle, window] : Windows()) {
    if (window->presenter && window->sdl_window_id == sdl_window_id) return window;
  }
  return nullptr;
}

// Returns a copy, so callers can walk the windows after the lock is released.
std::vector<std::shared_ptr<WindowRecord>> AllWindows() {
  std::lock_guard lock(UserLock());
  std::vector<std::shared_ptr<WindowRecord>> windows;
  for (const auto& [handle, window] : Windows()) windows.push_back(window);
  return windows;
}

// For example, window_rect {100,100,500,400} with frame {8,31,8,8} gives {108,131,492,392}.
RECT ClientRectOnScreen(const WindowRecord& window) {
  const RECT frame = FrameThickness(window.style, window.ex_style);
  return RECT{window.window_rect.left + frame.left, window.window_rect.top + frame.top,
              window.window_rect.right - frame.right, window.window_rect.bottom - frame.bottom};
}

std::optional<RECT> FindClientRectOnScreen(HWND handle) {
  auto window = FindWindowRecord(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  // The shared_ptr keeps the record alive even if the window is removed after the lookup. The lock
  // keeps style and window_rect consistent while they are read.
  std::lock_guard lock(UserLock());
  return ClientRectOnScreen(*window);
}

}  // namespace wqplat
