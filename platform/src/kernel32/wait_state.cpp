// The wait lock, the waitable states and the waiters they wake.
#include "kernel32/wait_state.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel32/system_clock.h"

namespace wqplat {
namespace {

// How long the main thread really waits for another thread's signal before
// a virtual time-out is taken as passed.
constexpr std::uint64_t kVirtualMainThreadRealCapUs = 2000;

struct Waiter {
  std::condition_variable woken;
  std::span<const void* const> objects;  // empty: any change may satisfy it

  bool WaitsFor(const void* object) const {
    return objects.empty() || std::find(objects.begin(), objects.end(), object) != objects.end();
  }
};

struct WaitHub {
  std::mutex mutex;
  // Under the mutex. Shared, since a waker signals a waiter's condition
  // after letting the mutex go, when the wait may already have ended.
  std::vector<std::shared_ptr<Waiter>> waiters;
};

WaitHub& Hub() {
  static WaitHub* hub = new WaitHub;  // waits may outlive static destructors
  return *hub;
}

// A waiter listed in the hub for as long as it lives; made and destroyed
// with the hub's mutex held.
class ListedWaiter {
 public:
  ListedWaiter(WaitHub& hub, std::span<const void* const> waited) : hub_(hub), waiter_(std::make_shared<Waiter>()) {
    waiter_->objects = waited;
    hub_.waiters.push_back(waiter_);
  }
  ~ListedWaiter() { hub_.waiters.erase(std::find(hub_.waiters.begin(), hub_.waiters.end(), waiter_)); }
  ListedWaiter(const ListedWaiter&) = delete;
  ListedWaiter& operator=(const ListedWaiter&) = delete;

  std::condition_variable& woken() { return waiter_->woken; }

 private:
  WaitHub& hub_;
  std::shared_ptr<Waiter> waiter_;
};

// Runs `change` under the hub's mutex and wakes the waiters that `wakes`
// picks once the mutex is free: a waiter woken while it is held would only
// run into it and sleep a second time, and its waker would have to wake it
// again on letting the mutex go.
template <typename Picker>
void ChangeAndWake(const std::function<void()>& change, Picker wakes) {
  std::vector<std::shared_ptr<Waiter>> woken;
  {
    WaitHub& hub = Hub();
    std::lock_guard lock(hub.mutex);
    change();
    for (const auto& waiter : hub.waiters) {
      if (wakes(*waiter)) woken.push_back(waiter);
    }
  }
  for (const auto& waiter : woken) waiter->woken.notify_one();
}

// A timed wait on the virtual clock: ends on `ready`, when the clock passes
// the deadline, or after a real cap. Only the main thread then moves the
// clock to the deadline; other threads merely stop waiting.
bool WaitOnVirtualClock(const std::function<bool()>& ready, std::uint64_t timeout_us,
                        std::span<const void* const> objects) {
  const std::uint64_t deadline_us = PeekVirtualClockUs() + timeout_us;
  const bool main_thread = IsMainThread();
  const std::uint64_t real_cap_us = main_thread ? std::min(timeout_us, kVirtualMainThreadRealCapUs) : timeout_us;
  bool satisfied = false;
  {
    WaitHub& hub = Hub();
    std::unique_lock lock(hub.mutex);
    ListedWaiter waiter(hub, objects);
    waiter.woken().wait_for(lock, std::chrono::microseconds(real_cap_us), [&] {
      satisfied = ready();
      return satisfied || PeekVirtualClockUs() >= deadline_us;
    });
  }
  if (!satisfied && main_thread) AdvanceVirtualClockTo(deadline_us);
  return satisfied;
}

}  // namespace

void WithWaitLock(const std::function<void()>& read) {
  std::lock_guard lock(Hub().mutex);
  read();
}

void ChangeWaitState(const std::function<void()>& change) {
  ChangeAndWake(change, [](const Waiter&) { return true; });
}

void ChangeObjectWaitState(const void* object, const std::function<void()>& change) {
  ChangeAndWake(change, [object](const Waiter& waiter) { return waiter.WaitsFor(object); });
}

void WithdrawWaitState(const std::function<void()>& change) { WithWaitLock(change); }

bool WaitForState(const std::function<bool()>& ready, std::uint64_t timeout_us, std::span<const void* const> objects) {
  const bool virtual_clock = VirtualClockEnabled();
  WaitHub& hub = Hub();
  std::unique_lock lock(hub.mutex);
  if (ready()) return true;
  if (timeout_us == 0) return false;
  if (virtual_clock && timeout_us != kWaitForever) {
    lock.unlock();
    return WaitOnVirtualClock(ready, timeout_us, objects);
  }
  ListedWaiter waiter(hub, objects);
  if (timeout_us == kWaitForever) {
    waiter.woken().wait(lock, ready);
    return true;
  }
  return waiter.woken().wait_for(lock, std::chrono::microseconds(timeout_us), ready);
}

}  // namespace wqplat
