// Windows made while memory runs out: each allocation of CreateWindowExA
// failed in turn gives no window, ERROR_NOT_ENOUGH_MEMORY, and nothing of a
// window left behind (its class can go, a procedure that saw it made also
// saw it destroyed); with memory, the window is made and works. A window
// its procedure refuses is forgotten once whatever allocation fails.
#include <gtest/gtest.h>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/allocation_failure/failing_allocations.h"
#include "support/window_test_support.h"

namespace {

constexpr char kClassName[] = "WqOutOfMemoryWindow";

// Windows that accepted WM_NCCREATE and have not yet received
// WM_NCDESTROY; counted without allocating, so the procedure adds no
// allocation of its own.
int windows_alive = 0;
// Whether the procedure refuses the windows made from now on.
bool refuse_windows = false;
// WM_DESTROY messages received, by windows made or refused.
int destroy_messages = 0;

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    if (refuse_windows) return FALSE;
    ++windows_alive;
  }
  if (message == WM_DESTROY) ++destroy_messages;
  if (message == WM_NCDESTROY) --windows_alive;
  return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterCountingClass() {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &CountingProcedure;
  window_class.lpszClassName = kClassName;
  return RegisterClassExA(&window_class) != 0;
}

HWND MakeWindow() {
  return CreateWindowExA(0, kClassName, "Out of memory", WS_POPUP | WS_VISIBLE, 40, 30, 64, 48, nullptr, nullptr,
                         nullptr, nullptr);
}

class WindowOutOfMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Test processes share one display: keep the focus from moving between them.
    WqControlFollowWindowSystemFocus(false);
    windows_alive = 0;
    refuse_windows = false;
    destroy_messages = 0;
    ASSERT_TRUE(RegisterCountingClass());
    // The first window of a process starts the window system and loads the
    // GL driver, which stays loaded while a window of the process stands;
    // the driver's own allocations are not the layer's to guard.
    holder_ = holder_class_.Create(WS_POPUP);
    ASSERT_NE(holder_, nullptr);
  }
  void TearDown() override { UnregisterClassA(kClassName, nullptr); }

  wqtest::RecordingWindowClass holder_class_;
  HWND holder_ = nullptr;
};

TEST_F(WindowOutOfMemoryTest, CreateWindowLeavesNoWindowAtEachAllocationAndThenWorks) {
  HWND window = nullptr;
  DWORD error = 0;
  const int failing_runs = wqtest::SweepAllocationFailures(
      [&] {
        SetLastError(0);
        window = MakeWindow();
        error = GetLastError();
      },
      [&](bool failed) {
        if (!failed) return;
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_EQ(windows_alive, 0) << "a window the procedure saw made was never destroyed";
        // A class with a window left in it cannot be unregistered.
        const bool unregistered = UnregisterClassA(kClassName, nullptr);
        EXPECT_TRUE(unregistered) << "a refused window still counts in its class";
        if (unregistered) {
          EXPECT_TRUE(RegisterCountingClass());
        }
      });
  EXPECT_GT(failing_runs, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(SetWindowTextA(window, "Renamed"));
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(windows_alive, 0);
  EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
}

// A window its procedure refuses at WM_NCCREATE is forgotten once, however
// its forgetting runs out of memory: a window of the class standing beside
// it keeps the class, and the refused window hears no destruction.
TEST_F(WindowOutOfMemoryTest, AWindowRefusedByItsProcedureIsForgottenOnceAtEachAllocation) {
  HWND standing = MakeWindow();
  ASSERT_NE(standing, nullptr);
  refuse_windows = true;
  HWND refused = standing;
  const int failing_runs = wqtest::SweepAllocationFailures([&] { refused = MakeWindow(); },
                                                           [&](bool) {
                                                             EXPECT_EQ(refused, nullptr);
                                                             EXPECT_EQ(destroy_messages, 0);
                                                             EXPECT_EQ(windows_alive, 1);
                                                             EXPECT_FALSE(UnregisterClassA(kClassName, nullptr))
                                                                 << "the standing window's class went";
                                                           });
  EXPECT_GT(failing_runs, 0);
  EXPECT_TRUE(DestroyWindow(standing));
  EXPECT_EQ(windows_alive, 0);
  EXPECT_TRUE(UnregisterClassA(kClassName, nullptr)) << "a refused window still counts in its class";
}

}  // namespace
