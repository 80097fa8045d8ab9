// The runtime start-up: finds the game's data and hands control to WinMain,
// as on Windows.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game_entry.h"
#include "platform/process_start.h"

namespace {

namespace fs = std::filesystem;

// The game names its pictures relative to the working folder: the folder
// "Pict" or its archive "Pict.WQA", matched without regard to case as the
// platform's file names are.
bool HoldsGameData(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (strcasecmp(name.c_str(), "Pict") == 0 || strcasecmp(name.c_str(), "Pict.WQA") == 0) return true;
  }
  return false;
}

// The data folder as the build lays it out next to the executable.
fs::path DataBesideExecutable() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return (executable.parent_path() / GAME_DATA_FROM_EXECUTABLE).lexically_normal();
}

}  // namespace

int main() {
  WqPrepareStandardStreams();
  WqCloseWindowsOnTerminationSignals();
  std::error_code error;
  const fs::path working = fs::current_path(error);
  if (!HoldsGameData(working)) {
    const fs::path beside = DataBesideExecutable();
    if (!HoldsGameData(beside) || chdir(beside.c_str()) != 0) {
      std::fprintf(stderr, "game: no game data (Pict or Pict.WQA) in the working folder %s nor in %s\n",
                   working.c_str(), beside.c_str());
      return 1;
    }
  }
  return WqProcessExitCode(WinMain(nullptr, nullptr, nullptr, 0));
}
