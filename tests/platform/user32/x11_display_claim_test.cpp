// The single-copy marks on the X server, seen where nothing else tells of
// another copy: every copy here names no lock folder and has a runtime
// folder of its own, as copies of one user started from different sessions
// have, so that their lock files never meet and only their marks do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_holder.h"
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
  wqplat::GiveUpSilentDisplay();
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

}  // namespace
