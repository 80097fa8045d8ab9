// Another copy of a program, for the single-copy searches (FindWindowA) of
// a test: a process started from the test's executable that makes a window
// of a class, says so, and lives on until the test kills it or ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals
#include <vector>

#include "support/temp_dir.h"

namespace wqtest {

struct WindowHolderOptions {
  std::string class_name = "WqFindRemote";
  // True: its lock folder is the one WQ_LOCK_DIR names (lock_folder()).
  // False: it names none and has a runtime folder of its own, so that its
  // lock file meets nobody's and only its mark on the X server is seen.
  bool names_lock_folder = true;
  // It searches for the class before it makes its window, as a program's
  // check for another copy does, and stops when it finds one.
  bool searches_first = false;
  // It closes its window again, and lives on.
  bool closes_window = false;
  // Further entries of its environment ("NAME=value").
  std::vector<std::string> environment = {};
};

// The holder, started in a folder of its own that holds its lock folder,
// the mark it leaves once its window is made, and its stderr.
class WindowHolderProcess {
 public:
  // A child on a display of its own starts its own window system, which on
  // a loaded two-core machine can take far longer than a local wait.
  static constexpr std::chrono::seconds kStartDeadline{120};

  explicit WindowHolderProcess(const WindowHolderOptions& options = {});
  ~WindowHolderProcess() { Kill(); }
  WindowHolderProcess(const WindowHolderProcess&) = delete;
  WindowHolderProcess& operator=(const WindowHolderProcess&) = delete;

  const std::filesystem::path& lock_folder() const { return folder_.path(); }

  // Empty once the holder has done what its options ask (made its window,
  // and closed it again where asked); else what the holder did instead.
  std::string WaitForWindow();

  // -1 when it was killed, as a holder must be; its exit status else.
  int Kill();

 private:
  std::string ReadyFile() const;

  TempDir folder_;
  pid_t child_ = -1;
};

}  // namespace wqtest
