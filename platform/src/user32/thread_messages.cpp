// Messages to threads rather than windows: PostThreadMessageA, registered
// message numbers and MsgWaitForMultipleObjects.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "kernel32/system_clock.h"
#include "kernel32/wait_functions.h"
#include "platform/kernel32.h"
#include "user32/thread_queue.h"
#include "user32/window_messages.h"
#include "user32/window_system.h"

using namespace wqplat;

namespace {

// Registered numbers are handed out densely from 0xC000 in order of first registration: the first
// name gets 0xC000, the third 0xC002.
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;
// The event thread keeps reading the window system while it waits.
constexpr std::uint64_t kEventThreadSliceUs = 5000;

// With the virtual clock on, deadlines and timer due times are measured against it rather than
// real time.
std::uint64_t ClockUs() { return VirtualClockEnabled() ? PeekVirtualClockUs() : NowUs(); }

DWORD CeilMilliseconds(std::uint64_t microseconds) {
  // Rounds up so a slice never ends before its time: 1 µs gives 1 ms, 5001 µs gives 6. The cap
  // keeps a long finite slice from turning into INFINITE.
  return static_cast<DWORD>(std::min<std::uint64_t>((microseconds + 999) / 1000, INFINITE - 1));
}

}  // namespace

BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  // Posting makes no queue. A thread that never called a message function fails with
  // ERROR_INVALID_THREAD_ID.
  std::shared_ptr<ThreadQueue> queue = ExistingQueueOfThread(thread_id);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  // A thread message has a null window. It is stamped with the tick count and the cursor position,
  // and it carries no typed text.
  queue->Post(QueuedMessage{MSG{nullptr, message, wparam, lparam, GetTickCount(), cursor}, {}});
  return TRUE;
}

UINT RegisterWindowMessageA(LPCSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex lock;
  static std::map<std::string, UINT> numbers;
  std::string key(name);
  // ASCII case folding only: lead and trail bytes of code page 932 stay.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  std::lock_guard guard(lock);
  // A new name's number is the count of names already held, computed before the insert. An
  // existing name keeps its stored number, whatever the proposed value was.
  auto [entry, added] = numbers.try_emplace(key, kFirstRegisteredMessage + static_cast<UINT>(numbers.size()));
  // After 0x4000 names the next would be 0x10000. That entry is removed again, so every later new
  // name fails the same way while known names still resolve.
  if (entry->second > kLastRegisteredMessage) {
    numbers.erase(entry);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  return entry->second;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                DWORD wake_mask) {
  ThreadQueue& queue = *CurrentThreadQueue();
  const bool forever = milliseconds == INFINITE;
  // The deadline is fixed once on entry, so repeated slices never stretch the total wait.
  const std::uint64_t deadline_us = ClockUs() + static_cast<std::uint64_t>(milliseconds) * 1000;
  for (;;) {
    // Reading events first lets input that has already arrived count before any sleep.
    ReadWindowSystemEvents();
    const std::uint64_t now_us = ClockUs();
    const std::uint64_t remaining_us = forever ? UINT64_MAX : (deadline_us > now_us ? deadline_us - now_us : 0);
    // Slices end where the window system must be read again or a timer
    // falls due, since neither changes the wait state by itself.
    std::uint64_t slice_us = remaining_us;
    if (IsEventThread()) slice_us = std::min(slice_us, kEventThreadSliceUs);
    if (wake_mask & QS_TIMER) {
      if (std::optional<std::uint64_t> due = queue.NextTimerDue()) {
        // An overdue timer gives a zero slice, so the wait only checks the queue and does not
        // sleep.
        slice_us = std::min(slice_us, *due > now_us ? *due - now_us : 0);
      }
    }
    const DWORD slice_ms = slice_us == UINT64_MAX ? INFINITE : CeilMilliseconds(slice_us);
    // The predicate lets matching queue contents end the wait as well as the handles.
    const DWORD result =
        WaitForObjects(count, handles, wait_all, slice_ms, [&] { return queue.HasWaiting(wake_mask, ClockUs()); });
    // A time-out of a shortened slice loops; WAIT_TIMEOUT reaches the caller only when the slice
    // covered all that was left. For example, a 20 ms wait on the event thread runs four 5 ms
    // slices.
    if (result != WAIT_TIMEOUT || slice_us >= remaining_us) return result;
  }
}
