// Windows closed from outside the program: another X client destroying the
// on-screen window, or a termination signal. The window hears WM_CLOSE, as
// when the user closes it, and the program lives on to handle it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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
// disposition whatever its parent's: shows a window and raises SIGTERM as
// often as asked; 0 once the window has had its close.
int ShowAndRaiseTermination(int signals) {
  signal(SIGTERM, SIG_DFL);
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  if (wqplat::FindWindowPresenter(window) == nullptr) return 2;
  for (int signal = 0; signal < signals; ++signal) raise(SIGTERM);
  return wqtest::WaitUntil([&] { return CloseDispatched(window_class); }) && !IsWindow(window) ? 0 : 1;
}

WQ_CHILD_PROCESS(TerminatedOnce) { return ShowAndRaiseTermination(1); }
WQ_CHILD_PROCESS(TerminatedTwice) { return ShowAndRaiseTermination(2); }

TEST(WindowOutsideClose, ATerminationSignalClosesTheShownWindow) {
  EXPECT_EQ(wqtest::RunChildProcess("TerminatedOnce", {}), 0);
}

// For a program that no longer reads its messages.
TEST(WindowOutsideClose, ASecondTerminationSignalEndsTheProgramAtOnce) {
  EXPECT_EQ(wqtest::RunChildProcess("TerminatedTwice", {}), -1);
}

}  // namespace
