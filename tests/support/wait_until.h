// Waiting in tests for what they test: a condition polled until it holds,
// with a deadline so that a fault fails the test instead of hanging it. The
// deadline is generous for a loaded machine; a passing test waits only as
// long as its condition takes.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <algorithm>
#include <thread>

namespace wqtest {

inline constexpr std::chrono::milliseconds kWaitDeadline{20'000};

// Polls `condition` in real time (never on the virtual clock) until it
// holds; false when the deadline passed first. The first looks come every
// 100 microseconds, so that a test catches a short moment; a wait that goes
// on looks less often, up to every millisecond, so that the many tests
// waiting side by side leave the cores to what they wait for.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline = kWaitDeadline) {
  constexpr std::chrono::microseconds kLongestInterval{1000};
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::chrono::microseconds interval{100};
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(interval);
    interval = std::min(interval + interval / 8, kLongestInterval);
  }
}

// Blocks (no polling) until the child process `child` exits, and reaps it
// into `status` (and its resource usage into `usage`, when given); false
// when the deadline passed first, the child then left running.
bool WaitForExit(pid_t child, int& status, std::chrono::milliseconds deadline, rusage* usage = nullptr);

// The calling thread's kernel id, for ThreadIsBlocked.
pid_t CurrentThreadId();

// Whether a thread of this process is asleep in the kernel (blocked in a
// wait) rather than running: how a test sees that another thread has
// entered the wait it is about to end.
bool ThreadIsBlocked(pid_t thread);

// Whether every thread of this process but the calling one is asleep: what
// the process had to do is done until a wait of its ends (how a test that
// drives time itself lets the other threads catch up before each step).
bool OtherThreadsBlocked();

}  // namespace wqtest
