#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_holder.h"
#include "support/window_test_support.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
constexpr char kRaceFolderSwitch[] = "WQ_TEST_RACE_FOLDER";
constexpr char kRaceClassSwitch[] = "WQ_TEST_RACE_CLASS";

namespace fs = std::filesystem;

TEST(WindowFindTest, FindsWindowsOfThisProcessByClassAndText) {
  wqtest::TempDir lock_folder;
  WqControlSetSingleCopyLockFolder(lock_folder.path().c_str());
  wqtest::RecordingWindowClass window_class("WqFindLocal");
  HWND window = window_class.Create();
  EXPECT_EQ(FindWindowA("WQFINDLOCAL", nullptr), window);
  EXPECT_EQ(FindWindowA("WqFindLocal", "Recording"), window);
  EXPECT_EQ(FindWindowA("WqFindLocal", "Other"), nullptr);
  EXPECT_EQ(FindWindowA("WqFindNothing", nullptr), nullptr);
  DestroyWindow(window);
  EXPECT_EQ(FindWindowA("WqFindLocal", nullptr), nullptr);
  WqControlSetSingleCopyLockFolder(nullptr);
}

TEST(WindowFindTest, SeesAWindowOfAnotherProcessOnlyWhileThatProcessLives) {
  wqtest::WindowHolderProcess holder;
  WqControlSetSingleCopyLockFolder(holder.lock_folder().c_str());
  // This search claims the class; the claim keeps nobody from making a
  // window of it and being found with it.
  EXPECT_EQ(FindWindowA("WqFindRemote", nullptr), nullptr);

  const std::string failure = holder.WaitForWindow();
  HWND found = FindWindowA("wqfindremote", nullptr);
  const int killed = holder.Kill();
  ASSERT_EQ(failure, "");
  EXPECT_EQ(killed, -1) << "the holder ended before it was killed";
  EXPECT_NE(found, nullptr);
  EXPECT_FALSE(IsWindow(found));  // it is another process's window

  // However it ends, the dead process no longer holds its mark.
  EXPECT_EQ(FindWindowA("WqFindRemote", nullptr), nullptr);
  WqControlSetSingleCopyLockFolder(nullptr);
}

// The search covers one display, as it covers one session on Windows: a
// window on another display, with the same lock folder, is not found; the
// same display under another screen's name is the same display.
TEST(WindowFindTest, SeesWindowsOfOtherProcessesOnlyOnItsOwnDisplay) {
  const char* own_display = std::getenv("DISPLAY");
  ASSERT_NE(own_display, nullptr) << "the tests run on an X display";
  wqtest::ExtraXDisplay extra;
  ASSERT_FALSE(extra.name().empty()) << "no second X server started";
  struct Case {
    std::string display;
    bool found;
  };
  const std::string own = own_display;
  const Case cases[] = {
      {extra.name(), false},
      {own.substr(0, own.find('.', own.rfind(':'))) + ".0", true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.display);
    wqtest::WindowHolderProcess holder({.environment = {"DISPLAY=" + each.display}});
    WqControlSetSingleCopyLockFolder(holder.lock_folder().c_str());
    const std::string failure = holder.WaitForWindow();
    const bool found = FindWindowA("WqFindRemote", nullptr) != nullptr;
    holder.Kill();
    WqControlSetSingleCopyLockFolder(nullptr);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(found, each.found);
  }
}

// Run by the tests below, several at once: each reports "ready" once its
// window system is up, searches for the class when "go" appears, reports
// "searched" and lives on until "done" appears. Exit code 0: it found no
// window of the class; 1: it found one.
WQ_CHILD_PROCESS(ClassSearcher) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* folder_name = std::getenv(kRaceFolderSwitch);
  const char* class_name = std::getenv(kRaceClassSwitch);
  if (folder_name == nullptr || class_name == nullptr) return 2;
  const fs::path folder(folder_name);
  const std::string self = std::to_string(getpid());
  FindWindowA("WqFindWarmUp", nullptr);  // connects to the display
  std::ofstream(folder / ("ready-" + self)) << "ready";
  if (!wqtest::WaitUntil([&] { return fs::exists(folder / "go"); })) return 3;
  const bool found = FindWindowA(class_name, nullptr) != nullptr;
  std::ofstream(folder / ("searched-" + self)) << "searched";
  if (!wqtest::WaitUntil([&] { return fs::exists(folder / "done"); })) return 4;
  return found ? 1 : 0;
}

int CountFiles(const fs::path& folder, const std::string& prefix) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) ++count;
  }
  return count;
}

// Searchers started at once, the i-th with the environment entries
// `environment_of(i)` gives (searcher kSearchers comes once they have all
// ended): how many found no window, and how many found one; -1s when they
// did not all get through.
struct RaceOutcome {
  int found_none = -1;
  int found_one = -1;
  int late_status = -1;  // the exit status of a searcher started after
};

constexpr int kSearchers = 5;

template <typename EnvironmentOf>
RaceOutcome RunSearchers(const std::string& class_name, EnvironmentOf environment_of) {
  wqtest::TempDir race_folder;
  auto start = [&](int index) {
    std::vector<std::string> environment = environment_of(index);
    environment.push_back(std::string(kRaceFolderSwitch) + "=" + race_folder.path().string());
    environment.push_back(std::string(kRaceClassSwitch) + "=" + class_name);
    return wqtest::StartChildProcess("ClassSearcher", environment);
  };
  std::vector<pid_t> searchers;
  for (int i = 0; i < kSearchers; ++i) searchers.push_back(start(i));
  const bool ready = wqtest::WaitUntil([&] { return CountFiles(race_folder.path(), "ready-") == kSearchers; });
  std::ofstream(race_folder.path() / "go") << "go";
  const bool searched = wqtest::WaitUntil([&] { return CountFiles(race_folder.path(), "searched-") == kSearchers; });
  std::ofstream(race_folder.path() / "done") << "done";
  RaceOutcome outcome{0, 0};
  for (pid_t searcher : searchers) {
    const int status = searcher > 0 ? wqtest::WaitForChildProcess(searcher) : -1;
    outcome.found_none += status == 0;
    outcome.found_one += status == 1;
  }
  if (!ready || !searched) return {};
  outcome.late_status = wqtest::WaitForChildProcess(start(kSearchers));
  return outcome;
}

// Programs that each search for a class before making their window, started
// at once, sharing a lock folder: exactly one finds none, and the class is
// free again once they have all ended.
TEST(WindowFindTest, OfProcessesSearchingAtOnceExactlyOneFindsNoWindow) {
  wqtest::TempDir lock_folder;
  const RaceOutcome outcome = RunSearchers(
      "WqFindRace", [&](int) { return std::vector<std::string>{"WQ_LOCK_DIR=" + lock_folder.path().string()}; });
  EXPECT_EQ(outcome.found_none, 1);
  EXPECT_EQ(outcome.found_one, kSearchers - 1);
  EXPECT_EQ(outcome.late_status, 0);
}

// The same with no lock folder named and each in a runtime folder of its
// own, so that no two share a lock file: they meet on the display itself.
// The class is this test process's alone, as no folder keeps it apart.
TEST(WindowFindTest, OfProcessesSearchingAtOnceWithRuntimeFoldersOfTheirOwnExactlyOneFindsNoWindow) {
  wqtest::TempDir runtime_folders;
  for (int i = 0; i <= kSearchers; ++i) fs::create_directory(runtime_folders.path() / std::to_string(i));
  const RaceOutcome outcome = RunSearchers("WqFindRace" + std::to_string(getpid()), [&](int index) {
    return std::vector<std::string>{"WQ_LOCK_DIR",
                                    "XDG_RUNTIME_DIR=" + (runtime_folders.path() / std::to_string(index)).string()};
  });
  EXPECT_EQ(outcome.found_none, 1);
  EXPECT_EQ(outcome.found_one, kSearchers - 1);
  EXPECT_EQ(outcome.late_status, 0);
}

// Run by the test below with no display named: making a window fails as on
// a machine without a desktop. Its error output goes to a file for the test.
WQ_CHILD_PROCESS(WindowWithoutDisplay) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  wqtest::RecordingWindowClass window_class("WqNoDisplay");
  SetLastError(0);
  if (window_class.Create() != nullptr) return 1;
  return GetLastError() == ERROR_ACCESS_DENIED && FindWindowA("WqNoDisplay", nullptr) == nullptr ? 0 : 3;
}

// No display named, a name that is none, one where no server listens
// (display numbers that high are never handed out), a server that takes only
// holders of its key, and a screen the server does not have: one line of
// the program's own, and nothing of the X libraries. For the key, the line
// names the file the X library reads: the one XAUTHORITY names whenever it
// is set, none for an empty name, else ~/.Xauthority, else none without a
// home.
TEST(WindowFindTest, WithoutAUsableDisplayNoWindowIsMadeAndStderrSaysWhy) {
  const wqtest::ExtraXDisplay one_screen;
  const wqtest::ExtraXDisplay locked({.access = wqtest::XAccess::kKeyHoldersOnly});
  ASSERT_FALSE(one_screen.name().empty() || locked.name().empty()) << "Xvfb did not start";
  const std::string refused = "No usable display: the X display \"" + locked.name() +
                              "\" refused the connection because this program is not authorised to use it (the "
                              "server says \"Authorization required, but no authorization protocol specified\"); ";
  const char* home = std::getenv("HOME");
  struct Case {
    std::string display;
    std::vector<std::string> environment;  // "NAME" alone: unset
    std::string error;
  };
  const Case cases[] = {
      {"", {}, "No usable display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"},
      {"nowhere", {}, "No usable display: DISPLAY=\"nowhere\" names no X display.\n"},
      {":65000", {}, "No usable display: no X server answers at \":65000\".\n"},
      {locked.name(),
       {"XAUTHORITY=/nonexistent/key"},
       refused + "its key is looked for in \"/nonexistent/key\", the file XAUTHORITY names, which does not exist.\n"},
      {locked.name(), {"XAUTHORITY="}, refused + "no key is read, XAUTHORITY being set but empty.\n"},
      {locked.name(),
       {"XAUTHORITY", "HOME=" + std::string(home != nullptr ? home : "/root")},
       refused + "its key is looked for in ~/.Xauthority, XAUTHORITY being unset.\n"},
      {locked.name(), {"XAUTHORITY", "HOME"}, refused + "no key is read, XAUTHORITY and HOME being unset.\n"},
      {one_screen.name() + ".1",
       {},
       "No usable display: the X display \"" + one_screen.name() +
           ".1\" names screen 1, which its server does not have.\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.display + " " + (each.environment.empty() ? "" : each.environment.front()));
    wqtest::TempDir folder;
    const std::string error_file = (folder.path() / "stderr.txt").string();
    std::vector<std::string> environment = {"DISPLAY=" + each.display,
                                            "WAYLAND_DISPLAY=", std::string(kErrorFileSwitch) + "=" + error_file};
    environment.insert(environment.end(), each.environment.begin(), each.environment.end());
    EXPECT_EQ(wqtest::RunChildProcess("WindowWithoutDisplay", environment), 0);
    EXPECT_EQ(folder.ReadFile("stderr.txt"), each.error);
  }
}

}  // namespace
