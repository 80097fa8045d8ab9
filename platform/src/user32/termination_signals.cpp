// Turning SIGTERM, SIGINT and SIGHUP into closes of the program's windows.
#include "user32/termination_signals.h"

#include <signal.h>

#include <atomic>
#include <mutex>

namespace wqplat {
namespace {

// Set from the signal handler: only a lock-free atomic is safe there.
std::atomic<bool> termination_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void NoteTermination(int) { termination_requested.store(true); }

void Catch(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = &NoteTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    Catch(SIGTERM);
    Catch(SIGINT);
    Catch(SIGHUP);
  });
}

bool TakeTerminationRequest() { return termination_requested.exchange(false); }

}  // namespace wqplat
