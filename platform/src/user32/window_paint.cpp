// Invalid areas, WM_PAINT and the paint calls.
#include <algorithm>

#include "platform/gdi32.h"
#include "platform/kernel32.h"
#include "user32/thread_queue.h"
#include "user32/window_messages.h"
#include "user32/window_state.h"
#include "user32/window_table.h"

namespace wqplat {
namespace {

// The bounding box of both, so the stored area can grow past what was invalidated: (0, 0, 10, 10)
// and (90, 90, 100, 100) become (0, 0, 100, 100).
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Edges may touch, so a rectangle contains an equal one.
bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Areas are in client coordinates and clipped to the client size: with a 640 by 480 client, (600,
// 400, 700, 500) becomes (600, 400, 640, 480). An area wholly outside changes nothing, not even
// the erase flag. A pending erase stays set until painted or validated.
void Invalidate(WindowRecord& record, const RECT* area, bool erase) {
  RECT client = ClientRectOnScreen(record);
  RECT whole{0, 0, client.right - client.left, client.bottom - client.top};
  RECT clipped = whole;
  if (area) {
    clipped = RECT{std::max(area->left, whole.left), std::max(area->top, whole.top), std::min(area->right, whole.right),
                   std::min(area->bottom, whole.bottom)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
  }
  record.invalid_area = record.has_invalid_area ? Union(record.invalid_area, clipped) : clipped;
  record.has_invalid_area = true;
  record.erase_pending = record.erase_pending || erase;
}

// Invalidating only marks the record; waking the owning thread's queue lets it look for work
// again.
void WakeWindowThread(const WindowRecord& record) { QueueOfThread(record.thread_id)->Wake(); }

}  // namespace

void InvalidateClientArea(HWND window, bool erase) { InvalidateRect(window, nullptr, erase); }

}  // namespace wqplat

using namespace wqplat;

// A null window invalidates every window whole, ignores rect and always succeeds.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (const auto& record : AllWindows()) InvalidateRect(record->handle, nullptr, erase);
    return TRUE;
  }
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(UserLock());
    Invalidate(*record, rect, erase != FALSE);
  }
  WakeWindowThread(*record);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(UserLock());
  // The invalid area is kept as one rectangle: a rectangle that covers it
  // validates it, a smaller one leaves it for the next WM_PAINT.
  if (!rect || Contains(*rect, record->invalid_area)) {
    // The pending erase goes with the invalid area. A smaller rectangle changes neither flag.
    record->has_invalid_area = false;
    record->erase_pending = false;
  }
  return TRUE;
}

// Paints at once through SendMessageA, and only for a visible window with an invalid area.
BOOL UpdateWindow(HWND window) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool needs_paint;
  {
    std::lock_guard lock(UserLock());
    needs_paint = record->visible && record->has_invalid_area;
  }
  if (needs_paint) SendMessageA(window, WM_PAINT, 0, 0);
  return TRUE;
}

// The invalid area is taken and cleared before painting, so anything invalidated meanwhile waits
// for the next WM_PAINT. rcPaint stays empty when nothing was invalid.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto record = FindWindowRecord(window);
  if (!record || !paint) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool erase;
  *paint = PAINTSTRUCT{};
  {
    std::lock_guard lock(UserLock());
    erase = record->erase_pending;
    if (record->has_invalid_area) paint->rcPaint = record->invalid_area;
    record->has_invalid_area = false;
    record->erase_pending = false;
  }
  // The DC is taken first because WM_ERASEBKGND receives it. That message is sent only when an
  // erase was pending, and a 0 result leaves fErase true.
  paint->hdc = GetDC(window);
  // fErase tells the painter that the background still needs erasing.
  paint->fErase = erase && SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  return paint->hdc;
}

// A null paint fails, and a paint without a DC releases nothing.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  if (paint->hdc) ReleaseDC(window, paint->hdc);
  return TRUE;
}
