#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "platform/control/window.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/framework/log_order.h"
#include "support/framework/startup_test_support.h"

namespace {

constexpr char kChildLogSwitch[] = "WQ_TEST_SECOND_INSTANCE_LOG";
constexpr char kChildErrorSwitch[] = "WQ_TEST_SECOND_INSTANCE_ERRORS";

class WindowCloseTest : public wqtest::LibraryTest {};

TEST_F(WindowCloseTest, ClosingTheWindowQuitsThePumpForGoodAndEndIsClean) {
  ASSERT_EQ(StartLibrary(), 0);
  ASSERT_EQ(PumpMessages(), 0);
  HWND window = GetMainWindow();
  WqControlCloseWindow(window);

  int frames = 0;
  while (PumpMessages() == 0) ASSERT_LT(++frames, 100) << "the close never arrived";
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(PumpMessages(), -1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(GetQuitFlag());

  EXPECT_EQ(EndLibrary(), 0);
  const std::string log = ReadLog();
  wqtest::ExpectLogInOrder(log, {"ウインドウを閉じようとしています", "ウインドウが破棄されようとしています",
                                 "ソフトを終了する準備が整いました", "Alloc num:0"});
  EXPECT_EQ(log.find("ウインドウを閉じようとしています", log.find("ウインドウを閉じようとしています") + 1),
            std::string::npos);
}

TEST_F(WindowCloseTest, WaitAnyKeyReturnsZeroWhenTheProgramQuits) {
  ASSERT_EQ(StartLibrary(), 0);
  WqControlCloseWindow(GetMainWindow());
  EXPECT_EQ(WaitAnyKey(), 0);
  EXPECT_TRUE(GetQuitFlag());
}

// The end's own close destroys the window, which posts the quit message;
// the pump may stop at the quit flag before taking that message out. A few
// messages queued beforehand move the close to each place in the pump's
// batch, so one of the ends stops there. A start after the end must not
// take the old quit message for its own.
TEST_F(WindowCloseTest, AStartAfterAnEndIsNotQuitByTheOldWindowsQuitMessage) {
  for (int queued = 0; queued < 6; ++queued) {
    SCOPED_TRACE(queued);
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(PumpMessages(), 0);
    for (int message = 0; message < queued; ++message) {
      ASSERT_TRUE(PostMessageA(GetMainWindow(), WM_USER, 0, 0));
    }
    ASSERT_EQ(EndLibrary(), 0);
  }
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_FALSE(GetQuitFlag());
}

// Run by the test below in a process of its own while its parent holds the
// framework's window, with the parent's log folder: start-up must refuse.
// Its debugger output (stderr) goes to a file for the test.
WQ_CHILD_PROCESS(SecondInstance) {
  const char* logFolder = std::getenv(kChildLogSwitch);
  const char* errorFile = std::getenv(kChildErrorSwitch);
  if (logFolder == nullptr || errorFile == nullptr || std::freopen(errorFile, "w", stderr) == nullptr) return 2;
  // As the game does: the mode is chosen before the log folder is known.
  ChangeWindowMode(1);
  SetLogFolder(logFolder);
  const bool refused = StartLibrary() == -1 && GetMainWindow() == nullptr;
  return refused ? 0 : 1;
}

// The refused start reports itself on the debugger output, last in one
// plain line, and leaves the log of the instance that runs as it was.
TEST_F(WindowCloseTest, ASecondProcessIsRefusedAndLeavesTheFirstOnesLogAlone) {
  ASSERT_EQ(StartLibrary(), 0);
  const std::string logBefore = ReadLog();
  wqtest::TempDir errorFolder;
  const int status = wqtest::RunChildProcess(
      "SecondInstance",
      {"WQ_LOCK_DIR=" + folder().path().string(), std::string(kChildLogSwitch) + "=" + folder().WindowsPath(),
       std::string(kChildErrorSwitch) + "=" + (errorFolder.path() / "stderr.txt").string(), "WQ_VIRTUAL_CLOCK=1"});
  const std::string errors = errorFolder.ReadFile("stderr.txt");
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(ReadLog(), logBefore);
  const std::string refusal = reinterpret_cast<const char*>(u8"二重起動されています、ソフトを終了します");
  EXPECT_NE(errors.find(refusal), std::string::npos);
  EXPECT_TRUE(errors.ends_with("\nAnother copy of this program is already running on this display.\n")) << errors;
  EXPECT_EQ(PumpMessages(), 0);
}

}  // namespace
