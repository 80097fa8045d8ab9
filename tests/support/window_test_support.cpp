/*
 * Records every message that windows of a named class receive, in one file-scope list that all
 * instances share, and pumps the calling thread's queue for tests. The constructor registers the
 * class and empties the list, and the destructor destroys the class's windows, unregisters it and
 * empties the list again. Create turns a wanted client size into an outer window size.
 * WaitForClientSize polls, dispatching as it goes, until the window has that size.
 */
#include "window_test_support.h"

#include <algorithm>

#include "platform/control/control.h"
#include "support/wait_until.h"

namespace wqtest {
namespace {

// Shared by every RecordingWindowClass, so a second instance's constructor also wipes the first
// one's record.
std::vector<RecordedMessage> recorded;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  recorded.push_back(RecordedMessage{window, message, wparam, lparam});
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

RecordingWindowClass::RecordingWindowClass(const char* name) : name_(name) {
  // Test processes share one display: without this they would take the
  // focus from each other's windows.
  WqControlFollowWindowSystemFocus(false);
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &RecordingProcedure;
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = name_.c_str();
  RegisterClassExA(&window_class);
  recorded.clear();
}

RecordingWindowClass::~RecordingWindowClass() {
  // Searches again after each destroy, so the loop ends only when no window of the class is found.
  for (HWND window = FindWindowA(name_.c_str(), nullptr); window && IsWindow(window);
       window = FindWindowA(name_.c_str(), nullptr)) {
    DestroyWindow(window);
  }
  UnregisterClassA(name_.c_str(), nullptr);
  recorded.clear();
}

HWND RecordingWindowClass::Create(DWORD style, DWORD ex_style, int client_width, int client_height) {
  RECT rect{0, 0, client_width, client_height};
  // Grows the rectangle by the style's frame, so the window's client area comes out at the size
  // asked for.
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  return CreateWindowExA(ex_style, name_.c_str(), "Recording", style, 100, 80, rect.right - rect.left,
                         rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

const std::vector<RecordedMessage>& RecordingWindowClass::messages() const { return recorded; }

std::vector<UINT> RecordingWindowClass::MessageIds(const std::vector<UINT>& wanted) const {
  std::vector<UINT> ids;
  for (const RecordedMessage& message : recorded) {
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), message.message) != wanted.end()) {
      ids.push_back(message.message);
    }
  }
  return ids;
}

void RecordingWindowClass::Clear() { recorded.clear(); }

std::vector<MSG> DispatchQueued() {
  std::vector<MSG> taken;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    taken.push_back(msg);
    // WM_QUIT is returned but not dispatched, and anything queued after it stays in the queue.
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return taken;
}

bool WaitForClientSize(HWND window, int width, int height) {
  return WaitUntil([&] {
    // Dispatching each round lets the queued resize messages reach the window before its size is
    // checked.
    DispatchQueued();
    RECT client{};
    return GetClientRect(window, &client) && client.right == width && client.bottom == height;
  });
}

}  // namespace wqtest
