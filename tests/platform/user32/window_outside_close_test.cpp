// Windows closed from outside the program: another X client destroying the
// on-screen window or killing the program's connection to the display, or a
// termination signal. The window hears WM_CLOSE, as when the user closes
// it, and the program lives on to handle it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/other_x_client.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"
#include "user32/window_presenter.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";

// Dispatches what has come (DefWindowProcA destroys a window on its close);
// true once a close has been dispatched.
bool CloseDispatched(const wqtest::RecordingWindowClass& window_class) {
  wqtest::DispatchQueued();
  return !window_class.MessageIds({WM_CLOSE}).empty();
}

TEST(WindowOutsideClose, AWindowAnotherClientDestroysIsClosed) {
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  ASSERT_NE(wqplat::FindWindowPresenter(window), nullptr) << "no display";
  ASSERT_EQ(wqtest::DestroyShownWindowsOfProcess(getpid()), 1);
  // Painting reaches the vanished window before the close does.
  HDC dc = GetDC(window);
  RECT area{0, 0, 16, 16};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
  EXPECT_TRUE(wqtest::WaitUntil([&] { return CloseDispatched(window_class); }));
  EXPECT_FALSE(IsWindow(window));
}

// Run by the tests below in a process of its own, with the signal's default
// disposition whatever its parent's and the handlers a program's main
// installs: raises SIGTERM as often as asked before its window is shown and
// after. 0 once the window has had one close, and a window shown after it
// none for a further signal.
int ShowAndRaiseTermination(int before_shown, int after_shown) {
  signal(SIGTERM, SIG_DFL);
  WqCloseWindowsOnTerminationSignals();
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  for (int signal = 0; signal < before_shown; ++signal) raise(SIGTERM);
  // Nothing is shown to close: the request waits.
  wqtest::DispatchQueued();
  if (!window_class.MessageIds({WM_CLOSE}).empty()) return 3;
  ShowWindow(window, SW_SHOW);
  if (wqplat::FindWindowPresenter(window) == nullptr) return 2;
  for (int signal = 0; signal < after_shown; ++signal) raise(SIGTERM);
  if (!wqtest::WaitUntil([&] { return CloseDispatched(window_class); }) || IsWindow(window)) return 1;

  HWND later = window_class.Create();
  ShowWindow(later, SW_SHOW);
  raise(SIGTERM);
  wqtest::DispatchQueued();
  wqtest::DispatchQueued();
  return window_class.MessageIds({WM_CLOSE}).size() == 1 && IsWindow(later) ? 0 : 4;
}

WQ_CHILD_PROCESS(TerminatedOnce) { return ShowAndRaiseTermination(0, 1); }
WQ_CHILD_PROCESS(TerminatedTwice) { return ShowAndRaiseTermination(0, 2); }
WQ_CHILD_PROCESS(TerminatedBeforeShowing) { return ShowAndRaiseTermination(1, 0); }

TEST(WindowOutsideClose, ATerminationSignalClosesTheShownWindowOnce) {
  EXPECT_EQ(wqtest::RunChildProcess("TerminatedOnce", {}), 0);
}

// A closed terminal sends SIGHUP twice; Ctrl+C is pressed again while the
// program ends: its close must run to its end.
TEST(WindowOutsideClose, FurtherTerminationSignalsChangeNothing) {
  EXPECT_EQ(wqtest::RunChildProcess("TerminatedTwice", {}), 0);
}

TEST(WindowOutsideClose, ATerminationSignalBeforeAnyWindowIsShownClosesTheFirstShown) {
  EXPECT_EQ(wqtest::RunChildProcess("TerminatedBeforeShowing", {}), 0);
}

// What the program does first once its connection has been killed, before
// anything else has met the loss.
enum class FirstCall { kReadMessages, kDestroyShown, kHideShown, kShowHidden };

// Run by the tests below, its stderr into the file the switch names: another
// client kills the process's connection to the display while it has a shown
// and a hidden window, and the program makes `first` call. Before their
// closes are dispatched the program goes on with its windows as after any
// close, and makes one more. 0 when every step returned and each window
// still there had its close; the process's exit code then says the display
// was lost.
int GoOnAfterConnectionKilled(FirstCall first) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  wqtest::RecordingWindowClass window_class;
  HWND shown = window_class.Create();
  HWND hidden = window_class.Create();
  ShowWindow(shown, SW_SHOW);
  if (wqplat::FindWindowPresenter(shown) == nullptr) return 2;
  if (wqtest::KillXConnectionsOfShownWindows(getpid()) != 1) return 3;
  // SDL would wait for the display to confirm these.
  if (first == FirstCall::kDestroyShown) DestroyWindow(shown);
  if (first == FirstCall::kHideShown) ShowWindow(shown, SW_HIDE);
  if (first == FirstCall::kShowHidden) ShowWindow(hidden, SW_SHOW);
  // Reading the window system's events finds the connection gone.
  MSG message;
  if (!wqtest::WaitUntil([&] { return PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE; })) {
    return 4;
  }
  ShowWindow(hidden, SW_SHOW);
  SetWindowPos(hidden, nullptr, 40, 30, 200, 100, SWP_NOZORDER);
  SetWindowTextA(hidden, "moved");
  ShowWindow(hidden, SW_MINIMIZE);
  ShowWindow(shown, SW_HIDE);
  HWND later = window_class.Create();
  if (later == nullptr) return 5;
  ShowWindow(later, SW_SHOW);
  DestroyWindow(later);
  if (!wqtest::WaitUntil([&] {
        wqtest::DispatchQueued();
        return !IsWindow(shown) && !IsWindow(hidden);
      })) {
    return 6;
  }
  if (window_class.MessageIds({WM_CLOSE}).size() != (first == FirstCall::kDestroyShown ? 1u : 2u)) return 7;
  return WqProcessExitCode(0) == 1 ? 0 : 8;
}

WQ_CHILD_PROCESS(ConnectionKilledThenRead) { return GoOnAfterConnectionKilled(FirstCall::kReadMessages); }
WQ_CHILD_PROCESS(ConnectionKilledThenDestroyShown) { return GoOnAfterConnectionKilled(FirstCall::kDestroyShown); }
WQ_CHILD_PROCESS(ConnectionKilledThenHideShown) { return GoOnAfterConnectionKilled(FirstCall::kHideShown); }
WQ_CHILD_PROCESS(ConnectionKilledThenShowHidden) { return GoOnAfterConnectionKilled(FirstCall::kShowHidden); }

class WindowsOfAKilledConnection : public testing::TestWithParam<const char*> {};

TEST_P(WindowsOfAKilledConnection, AreClosed) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  const pid_t child = wqtest::StartChildProcess(std::string("ConnectionKilledThen") + GetParam(),
                                                {std::string(kErrorFileSwitch) + "=" + error_file});
  ASSERT_GT(child, 0);
  // Its waits are the test's own; the deadline is for a process that hangs.
  EXPECT_EQ(wqtest::WaitForChildProcess(child, std::chrono::seconds(100)), 0);
  // One line of the platform's, and none of Xlib's.
  const char* display = std::getenv("DISPLAY");
  EXPECT_EQ(folder.ReadFile("stderr"),
            "The connection to the X display \"" + std::string(display != nullptr ? display : "") + "\" was lost.\n");
}

INSTANTIATE_TEST_SUITE_P(WindowOutsideClose, WindowsOfAKilledConnection,
                         testing::Values("Read", "DestroyShown", "HideShown", "ShowHidden"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
