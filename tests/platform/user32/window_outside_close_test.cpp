// Windows closed from outside the program: another X client destroying the
// on-screen window, or a termination signal. The window hears WM_CLOSE, as
// when the user closes it, and the program lives on to handle it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/other_x_client.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"
#include "user32/window_presenter.h"

namespace {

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

}  // namespace
