#include "kernel32/wait_state.h"

#include <algorithm>
#include <condition_variable>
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
  std::vector<Waiter*> waiters;  // under the mutex
};

WaitHub& Hub() {
  static WaitHub* hub = new WaitHub;  // waits may outlive static destructors
  return *hub;
}

// A waiter listed in the hub for as long as it lives; made and destroyed
// with the hub's mutex held.
class ListedWaiter : public Waiter {
 public:
  ListedWaiter(WaitHub& hub, std::span<const void* const> waited) : hub_(hub) {
    objects = waited;
    hub_.waiters.push_back(this);
  }
  ~ListedWaiter() { hub_.waiters.erase(std::find(hub_.waiters.begin(), hub_.waiters.end(), this)); }
  ListedWaiter(const ListedWaiter&) = delete;
  ListedWaiter& operator=(const ListedWaiter&) = delete;

 private:
  WaitHub& hub_;
};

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
    waiter.woken.wait_for(lock, std::chrono::microseconds(real_cap_us), [&] {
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

// The waiters are woken with the lock held: a waiter's condition lives only
// as long as its wait, which cannot end before the lock is free.
void ChangeWaitState(const std::function<void()>& change) {
  WaitHub& hub = Hub();
  std::lock_guard lock(hub.mutex);
  change();
  for (Waiter* waiter : hub.waiters) waiter->woken.notify_one();
}

void ChangeObjectWaitState(const void* object, const std::function<void()>& change) {
  WaitHub& hub = Hub();
  std::lock_guard lock(hub.mutex);
  change();
  for (Waiter* waiter : hub.waiters) {
    if (waiter->WaitsFor(object)) waiter->woken.notify_one();
  }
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
    waiter.woken.wait(lock, ready);
    return true;
  }
  return waiter.woken.wait_for(lock, std::chrono::microseconds(timeout_us), ready);
}

}  // namespace wqplat
