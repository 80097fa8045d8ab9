// The window-holding process and its handling by the test that starts it.
#include "support/window_holder.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/windows.h"
#include "support/child_process.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"

namespace wqtest {
namespace {

namespace fs = std::filesystem;

constexpr char kReadySwitch[] = "WQ_TEST_WINDOW_HOLDER_READY";
constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
constexpr char kClassSwitch[] = "WQ_TEST_WINDOW_HOLDER_CLASS";
// Any of the words "search" and "close": the options of the same names.
constexpr char kStepsSwitch[] = "WQ_TEST_WINDOW_HOLDER_STEPS";

bool Asks(const char* steps, const char* step) { return std::string(steps).find(step) != std::string::npos; }

// Its stderr goes to a file, so that the test can say what it did when it
// made no window.
WQ_CHILD_PROCESS(WindowHolder) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* ready_file = std::getenv(kReadySwitch);
  const char* error_file = std::getenv(kErrorFileSwitch);
  const char* class_name = std::getenv(kClassSwitch);
  const char* steps = std::getenv(kStepsSwitch);
  if (ready_file == nullptr || error_file == nullptr || class_name == nullptr || steps == nullptr ||
      std::freopen(error_file, "w", stderr) == nullptr) {
    return 2;
  }
  if (Asks(steps, "search") && FindWindowA(class_name, nullptr) != nullptr) {
    std::fprintf(stderr, "FindWindowA found another copy\n");
    return 1;
  }
  RecordingWindowClass window_class(class_name);
  HWND window = window_class.Create();
  if (window == nullptr) {
    std::fprintf(stderr, "CreateWindowExA failed, last error %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  if (Asks(steps, "close")) DestroyWindow(window);
  // The server puts up and takes away marks in its own time, other clients
  // may be served first; a search waits for its answer on the connection
  // that holds the marks, by which time the server has done so.
  FindWindowA((std::string(class_name) + " settled").c_str(), nullptr);
  std::ofstream(ready_file) << "ready";
  for (;;) pause();
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

WindowHolderProcess::WindowHolderProcess(const WindowHolderOptions& options) {
  const std::string folder = folder_.path().string();
  std::vector<std::string> environment = {std::string(kReadySwitch) + "=" + ReadyFile(),
                                          std::string(kErrorFileSwitch) + "=" + folder + "/stderr",
                                          std::string(kClassSwitch) + "=" + options.class_name,
                                          std::string(kStepsSwitch) + "=" + (options.searches_first ? "search " : "") +
                                              (options.closes_window ? "close" : "")};
  if (options.names_lock_folder) {
    environment.push_back("WQ_LOCK_DIR=" + folder);
  } else {
    environment.insert(environment.end(), {"WQ_LOCK_DIR", "XDG_RUNTIME_DIR=" + folder});
  }
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  child_ = StartChildProcess("WindowHolder", environment);
}

std::string WindowHolderProcess::WaitForWindow() {
  if (child_ < 0) return "the holder could not be started";
  int status = 0;
  pid_t ended = 0;
  const bool settled = WaitUntil(
      [&] {
        if (fs::exists(ReadyFile())) return true;
        ended = waitpid(child_, &status, WNOHANG);
        return ended == child_;
      },
      kStartDeadline);
  if (settled && ended != child_) return {};
  std::string what = settled ? "the holder ended (" + Describe(status) + ") without a window"
                             : "the holder made no window within " + std::to_string(kStartDeadline.count()) + " s";
  if (settled) child_ = -1;
  return what + "; its stderr: \"" + folder_.ReadFile("stderr") + "\"";
}

int WindowHolderProcess::Kill() {
  if (child_ < 0) return -2;
  kill(child_, SIGKILL);
  const int status = WaitForChildProcess(child_);
  child_ = -1;
  return status;
}

std::string WindowHolderProcess::ReadyFile() const { return (folder_.path() / "ready").string(); }

}  // namespace wqtest
