// Windows closed from outside the program: another X client destroying the
// on-screen window or killing the program's connection to the display, or a
// termination signal. The window hears WM_CLOSE, as when the user closes
// it, and the program lives on to handle it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"
#include "support/x_connection_cutter.h"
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

// Run by the test below, on the display DISPLAY names: a stop asked for
// before any window is shown waits for the window however long the program
// takes to show it, here until the program has asked its display twice
// whether it still answers (at the stop, and again a second later while
// the program runs). 0 once the window, shown then, had its close, the
// display having been kept all along.
WQ_CHILD_PROCESS(TerminatedLongBeforeShowing) {
  signal(SIGTERM, SIG_DFL);
  WqCloseWindowsOnTerminationSignals();
  const char* display = std::getenv("DISPLAY");
  wqtest::XConnectionCutter cutter(display != nullptr ? display : "");
  if (cutter.display().empty()) return 2;
  setenv("DISPLAY", cutter.display().c_str(), 1);
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  if (window == nullptr) return 2;
  const int connections = cutter.ConnectionsTaken();
  raise(SIGTERM);
  if (!wqtest::WaitUntil([&] { return WqProcessExitCode(0) != 0 || cutter.ConnectionsTaken() >= connections + 2; })) {
    return 3;
  }
  if (WqProcessExitCode(0) != 0) return 1;
  ShowWindow(window, SW_SHOW);
  if (!wqtest::WaitUntil([&] { return CloseDispatched(window_class); }) || IsWindow(window)) return 4;
  return WqProcessExitCode(0);
}

TEST(WindowOutsideClose, AStopLongBeforeAnyWindowIsShownKeepsADisplayThatAnswers) {
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  EXPECT_EQ(wqtest::RunChildProcess("TerminatedLongBeforeShowing", {"DISPLAY=" + display.name()}), 0);
}

// What the program does first once its connection has been lost, before
// anything else has met the loss.
enum class FirstCall { kReadMessages, kDestroyShown, kHideShown, kShowHidden };

// How the connection is lost: killed by another client before the call, or
// cut while the call waits on the display for its answer.
enum class Loss { kKilledBefore, kCutDuring };

// The request each first call that sends one waits on the display to
// answer: the showing, or the hiding that SDL waits to see confirmed (also
// before a window is destroyed).
int RequestOf(FirstCall first) {
  return first == FirstCall::kShowHidden ? wqtest::XConnectionCutter::kMapWindow
                                         : wqtest::XConnectionCutter::kUnmapWindow;
}

// The X display under a window's presenter, or null.
Display* XDisplayOf(HWND window) {
  const auto presenter = wqplat::FindWindowPresenter(window);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (presenter == nullptr || !SDL_GetWindowWMInfo(presenter->sdl_window(), &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

// Whether another thread can take Xlib's lock on `display` and give it
// back: the call the loss was met in left it to nobody.
bool DisplayLeftFree(Display* display) {
  const auto taken = std::make_shared<std::atomic<bool>>(false);
  // Left to the process's end should it wait for ever.
  std::thread([display, taken] {
    XLockDisplay(display);
    XUnlockDisplay(display);
    taken->store(true);
  }).detach();
  return wqtest::WaitUntil([&] { return taken->load(); });
}

// Run by the tests below, its stderr into the file the switch names: the
// process's connection to the display is lost while it has a shown and a
// hidden window, and the program makes `first` call. Before their closes
// are dispatched the program goes on with its windows as after any close,
// and makes one more. 0 when every step returned, each window still there
// had its close and the display's lock was left free; the process's exit
// code then says the display was lost.
int GoOnAfterConnectionLost(FirstCall first, Loss loss) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  std::optional<wqtest::XConnectionCutter> cutter;
  if (loss == Loss::kCutDuring) {
    const char* display = std::getenv("DISPLAY");
    cutter.emplace(display != nullptr ? display : "");
    if (cutter->display().empty()) return 2;
    setenv("DISPLAY", cutter->display().c_str(), 1);
  }
  wqtest::RecordingWindowClass window_class;
  HWND shown = window_class.Create();
  HWND hidden = window_class.Create();
  ShowWindow(shown, SW_SHOW);
  Display* const display = XDisplayOf(shown);
  if (display == nullptr) return 2;
  if (loss == Loss::kKilledBefore && wqtest::KillXConnectionsOfShownWindows(getpid()) != 1) return 3;
  if (loss == Loss::kCutDuring) cutter->CutAtRequest(RequestOf(first));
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
  if (!DisplayLeftFree(display)) return 9;
  return WqProcessExitCode(0) == 1 ? 0 : 8;
}

constexpr char kFirstCallSwitch[] = "WQ_TEST_FIRST_CALL";
constexpr char kLossSwitch[] = "WQ_TEST_LOSS";

// The case the switches name.
WQ_CHILD_PROCESS(ConnectionLost) {
  const char* first = std::getenv(kFirstCallSwitch);
  const char* loss = std::getenv(kLossSwitch);
  if (first == nullptr || loss == nullptr) return 2;
  return GoOnAfterConnectionLost(static_cast<FirstCall>(std::atoi(first)), static_cast<Loss>(std::atoi(loss)));
}

struct LossCase {
  const char* name;
  FirstCall first;
};

const LossCase kFirstCalls[] = {{"Read", FirstCall::kReadMessages},
                                {"DestroyShown", FirstCall::kDestroyShown},
                                {"HideShown", FirstCall::kHideShown},
                                {"ShowHidden", FirstCall::kShowHidden}};

std::string CaseName(const testing::TestParamInfo<LossCase>& info) { return info.param.name; }

// Runs the case on `display` and expects the process to end well, having
// told the loss in one line of the platform's and none of Xlib's.
void ExpectLossSurvived(FirstCall first, Loss loss, const std::string& display) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  const pid_t child = wqtest::StartChildProcess(
      "ConnectionLost",
      {std::string(kErrorFileSwitch) + "=" + error_file,
       std::string(kFirstCallSwitch) + "=" + std::to_string(static_cast<int>(first)),
       std::string(kLossSwitch) + "=" + std::to_string(static_cast<int>(loss)), "DISPLAY=" + display});
  ASSERT_GT(child, 0);
  // Its waits are the test's own; the deadline is for a process that hangs.
  EXPECT_EQ(wqtest::WaitForChildProcess(child, std::chrono::seconds(100)), 0);
  EXPECT_THAT(folder.ReadFile("stderr"),
              testing::MatchesRegex("The connection to the X display \":[0-9]+\" was lost\\.\n"));
}

class WindowsOfAKilledConnection : public testing::TestWithParam<LossCase> {};

TEST_P(WindowsOfAKilledConnection, AreClosed) {
  const char* display = std::getenv("DISPLAY");
  ExpectLossSurvived(GetParam().first, Loss::kKilledBefore, display != nullptr ? display : "");
}

INSTANTIATE_TEST_SUITE_P(WindowOutsideClose, WindowsOfAKilledConnection, testing::ValuesIn(kFirstCalls), CaseName);

// The connection cut while SDL waits for the display inside the call: SDL
// and Xlib would go on with what the failed request left unset, and wait
// for ever for the confirmation that cannot come. (Reading events sends
// nothing to cut at.)
class WindowsOfAConnectionCutDuringACall : public testing::TestWithParam<LossCase> {};

TEST_P(WindowsOfAConnectionCutDuringACall, AreClosed) {
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  ExpectLossSurvived(GetParam().first, Loss::kCutDuring, display.name());
}

INSTANTIATE_TEST_SUITE_P(WindowOutsideClose, WindowsOfAConnectionCutDuringACall,
                         testing::ValuesIn(std::begin(kFirstCalls) + 1, std::end(kFirstCalls)), CaseName);

}  // namespace
