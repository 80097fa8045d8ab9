// Display calls a program makes on a thread other than the one that reads
// the window system's events (the screen saver, the cursor, the shared
// clipboard): the connection lost during one of them leaves the display to
// nobody, so that the process still ends, its windows closed, as after a
// loss met on the event thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "platform/control/window.h"
#include "platform/process_start.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/window_test_support.h"
#include "support/x_connection_cutter.h"
#include "user32/x11_connection_loss.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";
constexpr char kCallSwitch[] = "WQ_TEST_CALL";

enum class OffThreadCall { kScreenSaver, kCursor, kClipboard };

void MakeCall(OffThreadCall call, bool on) {
  switch (call) {
    case OffThreadCall::kScreenSaver: SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, on, nullptr, 0); break;
    case OffThreadCall::kCursor: ShowCursor(on); break;
    case OffThreadCall::kClipboard:
      if (OpenClipboard(nullptr)) {
        GetClipboardData(CF_TEXT);
        CloseClipboard();
      }
      break;
  }
}

// Run by the test below, its stderr into the file the switch names: a
// shown window on this thread, the call the switch names made over and
// over on a second thread, and the connection cut at the next request the
// process sends, which the second thread makes while this one waits. 0
// once the window had its close and the second thread ended; the process
// must then end too.
WQ_CHILD_PROCESS(CallOffEventThreadWhileLost) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  const char* call_name = std::getenv(kCallSwitch);
  if (error_file == nullptr || call_name == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  const auto call = static_cast<OffThreadCall>(std::atoi(call_name));
  const char* display = std::getenv("DISPLAY");
  wqtest::XConnectionCutter cutter(display != nullptr ? display : "");
  if (cutter.display().empty()) return 2;
  setenv("DISPLAY", cutter.display().c_str(), 1);
  WqControlShareClipboardWithWindowSystem(true);
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  wqtest::DispatchQueued();

  std::atomic<int> calls{0};
  std::thread caller([&] {
    for (bool on = false; !wqplat::X11ConnectionLost(); on = !on) {
      MakeCall(call, on);
      ++calls;
    }
  });
  // The caller is under way before the cut.
  if (!wqtest::WaitUntil([&] { return calls.load() > 0; })) return 3;
  cutter.CutAtRequest(wqtest::XConnectionCutter::kAnyRequest);
  caller.join();
  MSG message;
  if (!wqtest::WaitUntil([&] { return PeekMessageA(&message, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE; })) {
    return 4;
  }
  return WqProcessExitCode(0) == 1 ? 0 : 5;
}

struct CallCase {
  const char* name;
  OffThreadCall call;
};

void PrintTo(const CallCase& call_case, std::ostream* out) { *out << call_case.name; }

const CallCase kCalls[] = {{"ScreenSaver", OffThreadCall::kScreenSaver},
                           {"Cursor", OffThreadCall::kCursor},
                           {"Clipboard", OffThreadCall::kClipboard}};

class DisplayCallOffEventThread : public testing::TestWithParam<CallCase> {};

TEST_P(DisplayCallOffEventThread, MeetingTheLossLetsTheProcessEnd) {
  wqtest::ExtraXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  const pid_t child =
      wqtest::StartChildProcess("CallOffEventThreadWhileLost",
                                {std::string(kErrorFileSwitch) + "=" + error_file,
                                 std::string(kCallSwitch) + "=" + std::to_string(static_cast<int>(GetParam().call)),
                                 "DISPLAY=" + display.name()});
  ASSERT_GT(child, 0);
  // Its waits are its own; the deadline is for a process that hangs.
  EXPECT_EQ(wqtest::WaitForChildProcess(child, std::chrono::seconds(60)), 0);
  EXPECT_THAT(folder.ReadFile("stderr"),
              testing::MatchesRegex("The connection to the X display \":[0-9]+\" was lost\\.\n"));
}

INSTANTIATE_TEST_SUITE_P(X11ConnectionLoss, DisplayCallOffEventThread, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

}  // namespace
