// Turning SIGTERM, SIGINT and SIGHUP into closes of the program's windows.
#include "user32/termination_signals.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/process_start.h"

namespace wqplat {
namespace {

// One request for the process's life, and it only moves forward: a closed
// terminal sends SIGHUP twice, a person presses Ctrl+C again while the
// program ends, and neither may close anything a second time or cut the
// shutdown short.
enum Request : int { kNoRequest, kRequestPending, kRequestDelivered };

// Set from the signal handler: only a lock-free atomic is safe there.
std::atomic<int> request{kNoRequest};
static_assert(std::atomic<int>::is_always_lock_free);
// Posted once, by the handler, for whoever waits for the request; a
// semaphore is what a handler may wake a thread with.
sem_t request_made;
std::atomic<bool> handlers_installed{false};

void NoteTermination(int) {
  int none = kNoRequest;
  if (request.compare_exchange_strong(none, kRequestPending)) sem_post(&request_made);
}

void Catch(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = &NoteTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool TerminationRequestPending() { return request.load() == kRequestPending; }

void NoteTerminationRequestDelivered() { request.store(kRequestDelivered); }

bool AwaitTerminationRequest() {
  if (!handlers_installed.load()) return false;
  while (sem_wait(&request_made) != 0) {
  }
  return true;
}

void EndOnTerminationRequest() {
  NoteTerminationRequestDelivered();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace wqplat

void WqCloseWindowsOnTerminationSignals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    sem_init(&wqplat::request_made, 0, 0);
    wqplat::handlers_installed.store(true);
    wqplat::Catch(SIGTERM);
    wqplat::Catch(SIGINT);
    wqplat::Catch(SIGHUP);
  });
}
