// The layer's clock, real or virtual, and sleeping on it.
#include "kernel32/system_clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "kernel32/wait_state.h"
#include "platform/control/control.h"

namespace wqplat {
namespace {

// Keeps one microsecond clock that is either CLOCK_MONOTONIC or a virtual counter held in a shared
// VirtualClock, switched on by WQ_VIRTUAL_CLOCK at first use or by the control calls at the end.
// On the virtual clock, time moves only when something advances it: sleeps and repeated polls on
// the main thread step it, while other threads wait in the wait-state module until it passes their
// deadline. Every move resets the idle-read count and wakes all waiters so they recheck their
// deadlines. Wall time is derived from the same counter.
constexpr std::uint64_t kVirtualStartUs = 60'000'000;  // one minute of uptime
// 2024-01-01 00:00:00 UTC in 100 ns units since 1601-01-01.
constexpr std::uint64_t kVirtualWallStartTicks = 133'485'408'000'000'000ull;
constexpr std::uint64_t kUnixEpochTicks = 116'444'736'000'000'000ull;
// With the step below, a main thread polling NowUs moves the clock 1000 us every 1000 reads; e.g.
// its 1000th read returns one millisecond past the first.
constexpr std::uint32_t kIdleReadsPerStep = 1000;
constexpr std::uint64_t kIdleStepUs = 1000;

struct VirtualClock {
  std::once_flag environment_read;
  std::atomic<bool> enabled{false};
  std::atomic<std::uint64_t> now_us{kVirtualStartUs};
  // Main-thread reads since the clock last moved.
  std::atomic<std::uint32_t> idle_reads{0};
};

// Peeking and advancing go through here without the environment read; only paths through
// InitialisedClock trigger it.
VirtualClock& Clock() {
  static VirtualClock clock;
  return clock;
}

// The environment switch is read once, at the first use of any clock, so
// that a later explicit control call wins.
VirtualClock& InitialisedClock() {
  VirtualClock& clock = Clock();
  std::call_once(clock.environment_read, [&clock] {
    const char* value = std::getenv("WQ_VIRTUAL_CLOCK");
    if (value != nullptr && std::strcmp(value, "1") == 0) clock.enabled = true;
  });
  return clock;
}

void ClockMoved(VirtualClock& clock) {
  clock.idle_reads = 0;
  ChangeWaitState([] {});  // wake the threads waiting for this moment
}

// E.g. with unit_ns 1000, 3 s and 500 ns give 3'000'000, the leftover nanoseconds truncated.
std::uint64_t ReadClock(clockid_t id, std::uint64_t unit_ns) {
  timespec now{};
  clock_gettime(id, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * (1'000'000'000ull / unit_ns) +
         static_cast<std::uint64_t>(now.tv_nsec) / unit_ns;
}

}  // namespace

bool VirtualClockEnabled() { return InitialisedClock().enabled; }

std::uint64_t PeekVirtualClockUs() { return Clock().now_us; }

bool IsMainThread() {
  // The kernel thread id equals the process id only on the initial thread; the answer is cached
  // per thread.
  static thread_local const bool main_thread = gettid() == getpid();
  return main_thread;
}

void AdvanceVirtualClockTo(std::uint64_t target_us) {
  VirtualClock& clock = Clock();
  // The loop only ever raises now_us: if another thread already moved it to or past the target,
  // nothing is written, yet waiters are still woken.
  std::uint64_t current = clock.now_us;
  while (current < target_us && !clock.now_us.compare_exchange_weak(current, target_us)) {
  }
  ClockMoved(clock);
}

void AdvanceVirtualClockBy(std::uint64_t microseconds) {
  VirtualClock& clock = Clock();
  clock.now_us += microseconds;
  ClockMoved(clock);
}

std::uint64_t NowUs() {
  VirtualClock& clock = InitialisedClock();
  if (!clock.enabled) return ReadClock(CLOCK_MONOTONIC, 1000);
  // Only main-thread reads count as polls, so background threads reading the time never move it.
  if (IsMainThread() && ++clock.idle_reads >= kIdleReadsPerStep) {
    AdvanceVirtualClockBy(kIdleStepUs);
  }
  return clock.now_us;
}

void SleepUs(std::uint64_t microseconds) {
  if (microseconds == 0) {
    sched_yield();
  } else if (!VirtualClockEnabled()) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  } else if (IsMainThread()) {
    // The advance is the sleep, returning at once in real time; the yield gives woken threads a
    // turn.
    AdvanceVirtualClockBy(microseconds);
    sched_yield();
  } else {
    // The condition is never true, so this returns only when the virtual clock passes the deadline
    // or the real wait of the same length ends.
    WaitForState([] { return false; }, microseconds);
  }
}

std::uint64_t WallClockTicks() {
  if (!VirtualClockEnabled()) return kUnixEpochTicks + ReadClock(CLOCK_REALTIME, 100);
  // E.g. 1.5 s of virtual advance past kVirtualStartUs adds 15'000'000 ticks.
  return kVirtualWallStartTicks + (PeekVirtualClockUs() - kVirtualStartUs) * 10;
}

std::int64_t LocalTimeOffsetTicks(std::uint64_t utc_ticks) {
  // The virtual clock reports local time as UTC, independent of the host's zone; times before the
  // Unix epoch also get 0.
  if (VirtualClockEnabled() || utc_ticks < kUnixEpochTicks) return 0;
  time_t seconds = static_cast<time_t>((utc_ticks - kUnixEpochTicks) / 10'000'000);
  tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  // tm_gmtoff is seconds east of UTC; e.g. 32400 becomes 324'000'000'000 ticks.
  return static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000;
}

}  // namespace wqplat

// Going through InitialisedClock lets the environment read happen first, so it cannot later
// overwrite this setting.
void WqControlEnableVirtualClock(bool enabled) {
  wqplat::InitialisedClock().enabled = enabled;
  wqplat::ChangeWaitState([] {});  // waiters re-read their deadlines' clock
}

void WqControlAdvanceVirtualClock(std::uint64_t microseconds) {
  if (wqplat::VirtualClockEnabled()) {
    wqplat::AdvanceVirtualClockBy(microseconds);
  }
}

std::uint64_t WqControlGetVirtualClockUs() { return wqplat::VirtualClockEnabled() ? wqplat::PeekVirtualClockUs() : 0; }
