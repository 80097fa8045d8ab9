// Asking an X display once, without a word on stderr, whether this program
// may use it, and telling why not.
#include "user32/x11_display_probe.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "user32/termination_signals.h"

namespace wqplat {
namespace {

// How often a wait for the server looks whether a stop was asked for: the
// signal handler can only set a flag.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(20);

// The server's reason for a refusal is written by libxcb itself straight to
// descriptor 2, once for every attempt, and Xlib adds nothing that says
// more. While the attempt made here is awaited descriptor 2 points at a
// memory file; what lands there is the server's reason, or output of
// another thread written meanwhile, which is passed on.
class CaughtStandardError {
 public:
  CaughtStandardError() {
    std::fflush(stderr);
    sink_ = memfd_create("x11-refusal", MFD_CLOEXEC);
    saved_ = sink_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved_ >= 0 && dup2(sink_, STDERR_FILENO) < 0) Close(saved_);
  }
  ~CaughtStandardError() {
    Restore();
    Close(sink_);
  }
  CaughtStandardError(const CaughtStandardError&) = delete;
  CaughtStandardError& operator=(const CaughtStandardError&) = delete;

  // Ends the catching; what was written meanwhile.
  std::string Release() {
    Restore();
    std::string caught;
    if (sink_ < 0 || lseek(sink_, 0, SEEK_SET) != 0) return caught;
    char buffer[512];
    for (ssize_t got; (got = read(sink_, buffer, sizeof buffer)) > 0;) caught.append(buffer, got);
    return caught;
  }

 private:
  static void Close(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
  }
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    Close(saved_);
  }

  int sink_ = -1;
  int saved_ = -1;
};

// The server's reason ends in a line feed, and libxcb adds another.
std::string OneLine(std::string text) {
  for (char& each : text) {
    if (each == '\n' || each == '\r') each = ' ';
  }
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Whether a termination signal's stop ends the wait for the server: it does
// while the program reaches its display, not when the stop is what asks
// whether the display still answers.
enum class StopEndsWait : bool { kNo, kYes };

// One connection attempt, made on a thread of its own: a display that takes
// the connection and never answers keeps that thread waiting for ever, so
// the probe can give up on it (the thread ends with the process).
class ConnectionAttempt {
 public:
  explicit ConnectionAttempt(const char* display) : outcome_(std::make_shared<Outcome>()) {
    try {
      std::thread(&Connect, std::string(display), outcome_).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the attempt is made here, without a limit.
      Connect(display, outcome_);
    }
  }

  enum class Wait { kAnswered, kSilent, kStopped };

  // Waits for the server's answer until `deadline`, or, where a stop
  // ends the wait, until one is asked for; an answer that has come counts
  // first.
  Wait Await(std::chrono::steady_clock::time_point deadline, StopEndsWait stop_ends_wait) {
    std::unique_lock lock(outcome_->mutex);
    for (;;) {
      if (outcome_->done) return Wait::kAnswered;
      if (stop_ends_wait == StopEndsWait::kYes && TerminationRequestPending()) return Wait::kStopped;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return Wait::kSilent;
      outcome_->answered.wait_for(lock,
                                  std::min<std::chrono::steady_clock::duration>(kStopCheckInterval, deadline - now));
    }
  }

  // libxcb's error for the connection, once answered.
  int error() const {
    std::lock_guard lock(outcome_->mutex);
    return outcome_->error;
  }

 private:
  struct Outcome {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int error = 0;
  };

  static void Connect(const std::string& display, const std::shared_ptr<Outcome>& outcome) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    std::lock_guard lock(outcome->mutex);
    outcome->error = error;
    outcome->done = true;
    outcome->answered.notify_all();
  }

  std::shared_ptr<Outcome> outcome_;
};

// What stands at the path XAUTHORITY names, when that is not a file to read
// a key from: ", which does not exist" and the like; else nothing.
std::string KeyFileTrouble(const char* path) {
  struct stat status {};
  if (stat(path, &status) != 0) return errno == ENOENT ? ", which does not exist" : "";
  return S_ISDIR(status.st_mode) ? ", which is a folder" : "";
}

// Where the X library reads the key from, as it chooses the file: the one
// XAUTHORITY names whenever it is set, even empty (a name that opens
// nothing), else ~/.Xauthority, else none.
std::string KeyFileSaid() {
  const char* key_file = std::getenv("XAUTHORITY");
  if (key_file != nullptr && *key_file == '\0') return "no key is read, XAUTHORITY being set but empty";
  if (key_file != nullptr) {
    return "its key is looked for in \"" + std::string(key_file) + "\", the file XAUTHORITY names" +
           KeyFileTrouble(key_file);
  }
  if (std::getenv("HOME") == nullptr) return "no key is read, XAUTHORITY and HOME being unset";
  return "its key is looked for in ~/.Xauthority, XAUTHORITY being unset";
}

}  // namespace

X11Probe ProbeX11Display(const char* display, std::chrono::milliseconds answer_wait) {
  X11Probe probe;
  char* host = nullptr;
  int number = 0;
  if (xcb_parse_display(display, &host, &number, &probe.screen) == 0) {
    probe.answer = X11Answer::kNotADisplayName;
    return probe;
  }
  std::free(host);

  CaughtStandardError caught;
  ConnectionAttempt attempt(display);
  const ConnectionAttempt::Wait wait =
      attempt.Await(std::chrono::steady_clock::now() + answer_wait, StopEndsWait::kYes);
  const std::string said = caught.Release();
  const int error = wait == ConnectionAttempt::Wait::kAnswered ? attempt.error() : 0;

  // Without a refusal, nothing caught is the server's.
  if (error == 0 && !said.empty()) std::fwrite(said.data(), 1, said.size(), stderr);
  if (wait == ConnectionAttempt::Wait::kStopped) {
    probe.answer = X11Answer::kStopped;
  } else if (wait == ConnectionAttempt::Wait::kSilent) {
    probe.answer = X11Answer::kSilent;
    probe.answer_wait = answer_wait;
  } else if (error == 0) {
    probe.answer = X11Answer::kAccepted;
  } else if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
    probe.answer = X11Answer::kNoSuchScreen;
  } else if (error == XCB_CONN_CLOSED_PARSE_ERR) {
    probe.answer = X11Answer::kNotADisplayName;
  } else if (std::string reason = OneLine(said); !reason.empty()) {
    probe.answer = X11Answer::kRefused;
    probe.reason = std::move(reason);
  }
  return probe;
}

bool X11DisplayAnswers(const char* display, std::chrono::milliseconds answer_wait) {
  ConnectionAttempt attempt(display);
  return attempt.Await(std::chrono::steady_clock::now() + answer_wait, StopEndsWait::kNo) ==
         ConnectionAttempt::Wait::kAnswered;
}

void TellUnusableX11Display(const char* display, const X11Probe& probe) {
  std::string line = std::string("No usable display: ");
  switch (probe.answer) {
    case X11Answer::kRefused:
      line += std::string("the X display \"") + display +
              "\" refused the connection because this program is not authorised to use it (the server says \"" +
              probe.reason + "\"); " + KeyFileSaid() + ".";
      break;
    case X11Answer::kSilent: {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(probe.answer_wait.count()) / 1000);
      line += std::string("the X display \"") + display + "\" takes the connection but does not answer (no answer in " +
              seconds + " s).";
      break;
    }
    case X11Answer::kAccepted:
      // The server took the program; SDL could not start on it.
      line += std::string("the X display \"") + display +
              "\" answers, but SDL's video cannot start on it: " + probe.reason + ".";
      break;
    case X11Answer::kNoSuchScreen:
      line += std::string("the X display \"") + display + "\" names screen " + std::to_string(probe.screen) +
              ", which its server does not have.";
      break;
    case X11Answer::kNotADisplayName: line += std::string("DISPLAY=\"") + display + "\" names no X display."; break;
    case X11Answer::kNoServer:
    case X11Answer::kStopped: line += std::string("no X server answers at \"") + display + "\"."; break;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace wqplat
