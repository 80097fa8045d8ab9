// Per-thread message queues and their registry.
#include "user32/thread_queue.h"

#include <algorithm>
#include <map>

#include "kernel32/wait_state.h"
#include "platform/kernel32.h"

namespace wqplat {

bool MessageFilter::AcceptsMessage(UINT message) const {
  // Both bounds 0 accept everything; otherwise the range is inclusive, and a min above max accepts
  // nothing.
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool MessageFilter::AcceptsWindow(HWND target) const {
  if (window == nullptr) return true;
  // This is the thread-messages-only filter: it accepts only a null window, as PostThreadMessageA
  // posts.
  if (window == reinterpret_cast<HWND>(-1)) return target == nullptr;
  return target == window;
}

void ThreadQueue::NoteChange() {
  // The counter lets a waiter tell a change it has already seen from a new one. Every waiter is
  // woken.
  ++change_count_;
  changed_.notify_all();
}

namespace {

// Kernel waits that also watch a queue (MsgWaitForMultipleObjects) look
// again; called without the queue's lock, since those waits take it under
// the wait lock.
void WakeKernelWaits() {
  ChangeWaitState([] {});
}

}  // namespace

void ThreadQueue::Post(QueuedMessage message, bool at_front) {
  {
    std::lock_guard lock(mutex_);
    if (at_front) {
      // Front posts jump the whole queue, so two of them come out newest first.
      posted_.push_front(std::move(message));
    } else {
      posted_.push_back(std::move(message));
    }
    NoteChange();
  }
  // This runs after the block releases mutex_, which keeps the lock order of the kernel waits.
  WakeKernelWaits();
}

void ThreadQueue::PostQuit(int exit_code) {
  {
    std::lock_guard lock(mutex_);
    // WM_QUIT is a flag, not a queued entry. A second PostQuit only replaces the code, so at most
    // one quit is pending.
    quit_posted_ = true;
    quit_code_ = exit_code;
    NoteChange();
  }
  WakeKernelWaits();
}

void ThreadQueue::AddTask(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    NoteChange();
  }
  WakeKernelWaits();
}

bool ThreadQueue::AttachTypedText(HWND window, const std::string& text) {
  std::lock_guard lock(mutex_);
  // The search runs newest first, so the text joins the latest unread key-down of that window.
  // Repeated calls append to the same entry.
  auto key_down = std::find_if(posted_.rbegin(), posted_.rend(), [&](const QueuedMessage& queued) {
    return queued.msg.hwnd == window && (queued.msg.message == WM_KEYDOWN || queued.msg.message == WM_SYSKEYDOWN);
  });
  if (key_down == posted_.rend()) return false;
  key_down->typed_text += text;
  return true;
}

void ThreadQueue::Wake() {
  std::lock_guard lock(mutex_);
  // Only the counter moves, so waiters wake and look again without anything being queued.
  NoteChange();
}

bool ThreadQueue::RunOneTask() {
  std::function<void()> task;
  {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return false;
    // The task is moved out and the lock dropped before it runs, so a task may post or add tasks
    // to this same queue.
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

std::optional<QueuedMessage> ThreadQueue::TakePosted(const MessageFilter& filter, bool remove) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(posted_.begin(), posted_.end(),
                            [&](const QueuedMessage& queued) { return filter.Accepts(queued.msg); });
  if (found == posted_.end()) return std::nullopt;
  // The oldest accepted message is copied, so a peek (remove false) leaves it in place.
  QueuedMessage message = *found;
  if (remove) posted_.erase(found);
  return message;
}

bool ThreadQueue::HasWaiting(DWORD wake_mask, std::uint64_t now_us) {
  std::lock_guard lock(mutex_);
  // A pending quit counts as a posted message.
  if ((wake_mask & QS_POSTMESSAGE) && (!posted_.empty() || quit_posted_)) return true;
  // Tasks count as input, since window-system events arrive as tasks.
  if ((wake_mask & QS_INPUT) && !tasks_.empty()) return true;
  return (wake_mask & QS_TIMER) &&
         std::any_of(timers_.begin(), timers_.end(), [&](const WindowTimer& timer) { return timer.due_us <= now_us; });
}

std::optional<int> ThreadQueue::TakeQuit(bool remove) {
  std::lock_guard lock(mutex_);
  if (!quit_posted_) return std::nullopt;
  // A peek leaves the quit pending.
  if (remove) quit_posted_ = false;
  return quit_code_;
}

std::uint64_t ThreadQueue::ChangeCount() {
  std::lock_guard lock(mutex_);
  return change_count_;
}

void ThreadQueue::WaitForChange(std::uint64_t seen, std::uint64_t max_wait_us) {
  std::unique_lock lock(mutex_);
  // The predicate absorbs spurious wake-ups. Because `seen` is read before the caller checks the
  // queue, a change made in between still ends the wait at once.
  changed_.wait_for(lock, std::chrono::microseconds(max_wait_us), [&] { return change_count_ != seen; });
}

UINT_PTR ThreadQueue::SetTimer(HWND window, UINT_PTR id, std::uint64_t period_us, std::uint64_t now_us,
                               TIMERPROC procedure) {
  std::lock_guard lock(mutex_);
  if (window == nullptr) {
    // A thread timer gets an id of its own; the id argument is ignored.
    id = next_thread_timer_id_++;
  }
  // Setting an existing window and id pair replaces it, which restarts its period: it is first due
  // one period from now.
  std::erase_if(timers_, [&](const WindowTimer& timer) { return timer.window == window && timer.id == id; });
  timers_.push_back(WindowTimer{window, id, period_us, now_us + period_us, procedure});
  NoteChange();
  return id;
}

bool ThreadQueue::KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  // True only when a timer was actually removed.
  return std::erase_if(timers_, [&](const WindowTimer& timer) { return timer.window == window && timer.id == id; }) > 0;
}

void ThreadQueue::KillWindowTimers(HWND window) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const WindowTimer& timer) { return timer.window == window; });
}

std::optional<MSG> ThreadQueue::TakeDueTimer(const MessageFilter& filter, std::uint64_t now_us, bool remove) {
  std::lock_guard lock(mutex_);
  // A filter that excludes WM_TIMER takes no timer at all.
  if (!filter.AcceptsMessage(WM_TIMER)) return std::nullopt;
  for (WindowTimer& timer : timers_) {
    if (timer.due_us > now_us || !filter.AcceptsWindow(timer.window)) continue;
    // The next due time counts from when the timer was taken, not from its old due time, so a late
    // timer does not fire back to back. For example, period 100 ms, due at 1000, taken at 1250:
    // next due at 1350.
    if (remove) timer.due_us = now_us + timer.period_us;
    MSG msg{};
    msg.hwnd = timer.window;
    msg.message = WM_TIMER;
    msg.wParam = timer.id;
    // The timer's procedure travels in lParam and its id in wParam.
    msg.lParam = reinterpret_cast<LPARAM>(timer.procedure);
    msg.time = GetTickCount();
    return msg;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> ThreadQueue::NextTimerDue() {
  std::lock_guard lock(mutex_);
  if (timers_.empty()) return std::nullopt;
  // The earliest due time is returned even when it has already passed, which callers turn into a
  // zero wait.
  return std::min_element(timers_.begin(), timers_.end(),
                          [](const auto& a, const auto& b) { return a.due_us < b.due_us; })
      ->due_us;
}

namespace {

std::mutex& QueueRegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<DWORD, std::shared_ptr<ThreadQueue>>& QueueRegistry() {
  static std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  return queues;
}

}  // namespace

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread_id) {
  std::lock_guard lock(QueueRegistryLock());
  // operator[] inserts an empty entry that is filled at once, so each thread id gets one queue,
  // kept in the registry from then on.
  auto& queue = QueueRegistry()[thread_id];
  if (!queue) queue = std::make_shared<ThreadQueue>(thread_id);
  return queue;
}

std::shared_ptr<ThreadQueue> ExistingQueueOfThread(DWORD thread_id) {
  std::lock_guard lock(QueueRegistryLock());
  auto found = QueueRegistry().find(thread_id);
  return found == QueueRegistry().end() ? nullptr : found->second;
}

std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
  // Cached per thread, so the registry lock is taken only on a thread's first call.
  thread_local std::shared_ptr<ThreadQueue> queue = QueueOfThread(GetCurrentThreadId());
  return queue;
}

}  // namespace wqplat
