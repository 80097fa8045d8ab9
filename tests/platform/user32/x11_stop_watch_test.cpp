// The watcher that gives up a silent X display once a stop has been asked
// for: it asks the display nothing before a stop, and a display it gives up
// leaves no connection attempt of its own waiting on a socket.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"
#include "user32/window_system.h"
#include "user32/x11_connection_loss.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
// A display is given up after this wait for an answer.
constexpr char kShortAnswerWait[] = "WQ_X11_ANSWER_WAIT_MS=200";

// The window system started on a display of the process's own; false when
// it did not, or when stderr cannot go to the file the switch names.
bool StartOn(const wqtest::ExtraXDisplay& display) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (display.name().empty() || error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) {
    return false;
  }
  setenv("DISPLAY", display.name().c_str(), 1);
  return wqplat::EnsureWindowSystem();
}

// Run by the test below, in a program that takes no termination signals
// as a stop: its display stopped for longer than a watcher takes to ask it
// again and give it up, then let go. 0 when the program kept its display.
WQ_CHILD_PROCESS(DisplayStoppedWithoutAStop) {
  wqtest::ExtraXDisplay display;
  if (!StartOn(display)) return 2;
  display.Freeze();
  const bool lost = wqtest::WaitUntil([] { return wqplat::X11ConnectionLost(); }, std::chrono::seconds(2));
  display.Thaw();
  return lost ? 1 : 0;
}

TEST(X11StopWatch, AsksTheDisplayNothingBeforeAStop) {
  wqtest::TempDir folder;
  EXPECT_EQ(wqtest::RunChildProcess(
                "DisplayStoppedWithoutAStop",
                {kShortAnswerWait, std::string(kErrorFileSwitch) + "=" + (folder.path() / "stderr").string()}),
            0)
      << folder.ReadFile("stderr");
  EXPECT_EQ(folder.ReadFile("stderr"), "");
}

// The sockets the process has open.
int OpenSockets() {
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:")) ++sockets;
  }
  return sockets;
}

// Run by the test below: a shown window on a display of the process's own,
// the display stopped, and a stop asked for, which nothing carries out. 0
// when the watcher gave the display up and the attempt that found it
// silent ended, its socket closed.
WQ_CHILD_PROCESS(StopOnAStoppedDisplay) {
  WqCloseWindowsOnTerminationSignals();
  wqtest::ExtraXDisplay display;
  if (!StartOn(display)) return 2;
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  if (window == nullptr) return 2;
  ShowWindow(window, SW_SHOW);
  const int sockets = OpenSockets();
  display.Freeze();
  raise(SIGTERM);
  if (!wqtest::WaitUntil([] { return wqplat::X11ConnectionLost(); })) return 3;
  return wqtest::WaitUntil([&] { return OpenSockets() == sockets; }) ? 0 : 4;
}

TEST(X11StopWatch, ADisplayGivenUpLeavesNoAttemptWaitingOnIt) {
  wqtest::TempDir folder;
  EXPECT_EQ(wqtest::RunChildProcess(
                "StopOnAStoppedDisplay",
                {kShortAnswerWait, std::string(kErrorFileSwitch) + "=" + (folder.path() / "stderr").string()}),
            0)
      << folder.ReadFile("stderr");
  EXPECT_THAT(folder.ReadFile("stderr"),
              testing::MatchesRegex("The X display \":[0-9]+\" does not answer; the program ends without it\\.\n"));
}

}  // namespace
