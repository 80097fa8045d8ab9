// A thread's scheduling state, read from /proc, and a blocking wait for a
// child's exit.
#include "support/wait_until.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <string>

namespace wqtest {

pid_t CurrentThreadId() { return gettid(); }

bool WaitForExit(pid_t child, int& status, std::chrono::milliseconds deadline, rusage* usage) {
  // A child's pidfd turns readable when it exits: the wait sleeps in poll,
  // which matters for a replay that runs for minutes.
  // (Through syscall: this C library's header declares pidfd_open without C
  // linkage.)
  const int exit_watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (exit_watch < 0) return WaitUntil([&] { return wait4(child, &status, WNOHANG, usage) == child; }, deadline);
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool exited = false;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd watch{exit_watch, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready > 0) exited = true;
    if (ready >= 0 || errno != EINTR) break;
  }
  close(exit_watch);
  return exited && wait4(child, &status, 0, usage) == child;
}

bool ThreadIsBlocked(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // "tid (name) state ...": the name may hold spaces and parentheses.
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return false;
  const char state = line[name_end + 2];
  return state == 'S' || state == 'D';
}

bool OtherThreadsBlocked() {
  const std::string self = std::to_string(CurrentThreadId());
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string thread = entry.path().filename().string();
    if (thread != self && !ThreadIsBlocked(std::stoi(thread))) return false;
  }
  return true;
}

}  // namespace wqtest
