// The single-copy marks on the X server, seen where nothing else tells of
// another copy: every copy here names no lock folder and has a runtime
// folder of its own, as copies of one user started from different sessions
// have, so that their lock files never meet and only their marks do. A
// copy lives no longer than its mark.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_holder.h"
#include "support/window_test_support.h"
#include "support/x_connection_cutter.h"
#include "user32/x11_connection_loss.h"

namespace {

namespace fs = std::filesystem;

// A class name no other test or process uses, nor one a character longer
// or shorter: the process number ends before the name does.
std::string UniqueClassName(const char* prefix) { return prefix + std::to_string(getpid()) + "."; }

// Whether a search of this process, as a copy from another session would
// make it, finds a window of the class. A search that finds none claims
// the class for this process, which no other test names.
bool FoundByMarkAlone(const std::string& class_name) {
  const wqtest::TempDir runtime;
  unsetenv("WQ_LOCK_DIR");
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  return FindWindowA(class_name.c_str(), nullptr) != nullptr;
}

// A program that makes its window before it looks for another copy has its
// mark all the same.
TEST(X11DisplayClaimTest, AWindowMadeBeforeAnySearchIsSeen) {
  const std::string class_name = UniqueClassName("WqMarkedWindow");
  wqtest::WindowHolderProcess holder({.class_name = class_name, .names_lock_folder = false});
  ASSERT_EQ(holder.WaitForWindow(), "");
  EXPECT_TRUE(FoundByMarkAlone(class_name));
}

// A mark is its class's alone: a name that begins with another's, or is
// the beginning of it, is another class.
TEST(X11DisplayClaimTest, ANameThatBeginsAnotherIsAnotherClass) {
  const std::string class_name = UniqueClassName("WqMarkedLonger");
  wqtest::WindowHolderProcess holder({.class_name = class_name, .names_lock_folder = false});
  ASSERT_EQ(holder.WaitForWindow(), "");
  EXPECT_FALSE(FoundByMarkAlone(class_name.substr(0, class_name.size() - 1)));
  EXPECT_FALSE(FoundByMarkAlone(class_name + "0"));
  EXPECT_TRUE(FoundByMarkAlone(class_name));
}

// Once its last window is closed, a copy that lives on keeps other copies
// out only where its search claimed the class: then it is the running copy
// until it ends, whatever windows it has.
TEST(X11DisplayClaimTest, AfterTheLastWindowOnlyAClaimedClassIsSeen) {
  for (const bool searches_first : {true, false}) {
    SCOPED_TRACE(searches_first ? "searched before its window" : "made its window without a search");
    const std::string class_name = UniqueClassName(searches_first ? "WqMarkClaimed" : "WqMarkHeld");
    wqtest::WindowHolderProcess holder({.class_name = class_name,
                                        .names_lock_folder = false,
                                        .searches_first = searches_first,
                                        .closes_window = true});
    ASSERT_EQ(holder.WaitForWindow(), "");
    EXPECT_EQ(FoundByMarkAlone(class_name), searches_first);
  }
}

constexpr char kStepFolderSwitch[] = "WQ_TEST_STEP_FOLDER";

// Run by the test below, which freezes the display once "ready" appears in
// the step folder, then writes "frozen": a search made then waits on a
// server that never answers, and the program gives up on the display
// meanwhile, as a stop on a display that does not answer has it do. 0 when
// the search returned.
WQ_CHILD_PROCESS(SearchOnAFrozenDisplay) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* step_folder = std::getenv(kStepFolderSwitch);
  const char* display = std::getenv("DISPLAY");
  if (step_folder == nullptr || display == nullptr) return 2;
  const fs::path steps(step_folder);
  if (std::freopen((steps / "stderr").c_str(), "w", stderr) == nullptr) return 2;
  wqtest::XConnectionCutter cutter(display);
  if (cutter.display().empty()) return 2;
  setenv("DISPLAY", cutter.display().c_str(), 1);
  // The marks' connection is made while the server answers.
  if (FindWindowA(UniqueClassName("WqMarkBeforeFreezing").c_str(), nullptr) != nullptr) return 2;
  cutter.RecordRequests();
  std::ofstream(steps / "ready") << "ready";
  if (!wqtest::WaitUntil([&] { return fs::exists(steps / "frozen"); })) return 3;

  static std::atomic<bool> returned{false};
  std::thread([] {
    FindWindowA(UniqueClassName("WqMarkWhileFrozen").c_str(), nullptr);
    returned.store(true);
  }).detach();
  // The search has asked the server for its windows, and waits.
  const auto asked = [&] {
    const auto requests = cutter.RecordedRequests();
    return std::any_of(requests.begin(), requests.end(), [](const wqtest::XConnectionCutter::RequestKind& kind) {
      return kind.major == wqtest::XConnectionCutter::kQueryTree;
    });
  };
  if (!wqtest::WaitUntil(asked)) return 4;
  wqplat::GiveUpSilentDisplay(wqplat::AfterGivingUp::kEndWithoutDisplay);
  return wqtest::WaitUntil([] { return returned.load(); }) ? 0 : 1;
}

TEST(X11DisplayClaimTest, ASearchOnAFrozenDisplayEndsWhenTheProgramGivesUpOnIt) {
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  const wqtest::TempDir steps;
  const pid_t child = wqtest::StartChildProcess(
      "SearchOnAFrozenDisplay",
      {"DISPLAY=" + display.name(), std::string(kStepFolderSwitch) + "=" + steps.path().string()});
  ASSERT_GT(child, 0);
  const bool ready = wqtest::WaitUntil([&] { return fs::exists(steps.path() / "ready"); });
  if (ready && display.Freeze()) steps.WriteFile("frozen", "");
  // Its waits are its own; the deadline is for one that hangs.
  EXPECT_EQ(wqtest::WaitForChildProcess(child, std::chrono::seconds(60)), 0) << steps.ReadFile("stderr");
  EXPECT_TRUE(ready);
}

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
constexpr char kReadyFileSwitch[] = "WQ_TEST_READY_FILE";
constexpr char kMarkedCopyClass[] = "WqMarkedCopy";
// The property each mark window carries.
constexpr char kMarkProperty[] = "_WQLIB_SINGLE_COPY";

// Run by the test below, as the game starts: claims its class's mark (the
// one-copy check), shows a window, says it is ready, then dispatches until
// its window hears its close. 0 once it has, the process's exit code then
// saying the display was lost.
WQ_CHILD_PROCESS(MarkedCopy) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* error_file = std::getenv(kErrorFileSwitch);
  const char* ready_file = std::getenv(kReadyFileSwitch);
  if (error_file == nullptr || ready_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  wqtest::RecordingWindowClass window_class(kMarkedCopyClass);
  if (FindWindowA(kMarkedCopyClass, nullptr) != nullptr) return 2;
  HWND window = window_class.Create();
  if (window == nullptr) return 2;
  ShowWindow(window, SW_SHOW);
  std::ofstream(ready_file) << "ready";
  if (!wqtest::WaitUntil([&] {
        wqtest::DispatchQueued();
        return !window_class.MessageIds({WM_CLOSE}).empty();
      })) {
    return 1;
  }
  return WqProcessExitCode(0) == 1 ? 0 : 3;
}

// How another client takes the mark away.
struct MarkTakenAway {
  const char* name;
  int (*takeAway)(const std::string& display, const char* property);
};

class X11MarkTakenAway : public testing::TestWithParam<MarkTakenAway> {};

// The mark lasts as long as the copy: another client closing the mark's
// connection alone (xkill on the mark), or destroying the mark's window,
// ends the copy as a lost display does, rather than leaving it to run on
// unmarked beside another.
TEST_P(X11MarkTakenAway, EndsTheCopyAsALostDisplay) {
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  const wqtest::TempDir folder;
  const fs::path ready_file = folder.path() / "ready";
  const pid_t child = wqtest::StartChildProcess(
      "MarkedCopy", {std::string(kErrorFileSwitch) + "=" + (folder.path() / "stderr").string(),
                     std::string(kReadyFileSwitch) + "=" + ready_file.string(), "WQ_LOCK_DIR",
                     "XDG_RUNTIME_DIR=" + folder.path().string(), "DISPLAY=" + display.name()});
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_TRUE(wqtest::WaitUntil([&] { return fs::exists(ready_file) || waitpid(child, &status, WNOHANG) == child; },
                                wqtest::WindowHolderProcess::kStartDeadline))
      << "the copy neither started nor ended";
  ASSERT_TRUE(fs::exists(ready_file)) << "the copy ended before it was ready: " << folder.ReadFile("stderr");

  EXPECT_EQ(GetParam().takeAway(display.name(), kMarkProperty), 1);
  EXPECT_EQ(wqtest::WaitForChildProcess(child, std::chrono::seconds(60)), 0);
  EXPECT_THAT(folder.ReadFile("stderr"),
              testing::MatchesRegex("The connection to the X display \":[0-9]+\" was lost\\.\n"));
}

INSTANTIATE_TEST_SUITE_P(Ways, X11MarkTakenAway,
                         testing::Values(MarkTakenAway{"ConnectionClosed", &wqtest::KillXConnectionsOfWindowsWith},
                                         MarkTakenAway{"WindowDestroyed", &wqtest::DestroyWindowsWith}),
                         [](const testing::TestParamInfo<MarkTakenAway>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
