#include "startup_test_support.h"

#include <cstdlib>

#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "platform/control/control.h"
#include "support/child_process.h"

namespace wqtest {
namespace {

constexpr char kChildLogFolder[] = "WQ_TEST_CHILD_LOG_FOLDER";

}  // namespace

void LibraryTest::SetUp() {
  WqControlEnableVirtualClock(true);
  WqControlSetSingleCopyLockFolder(folder_.path().c_str());
  SetLogFolder(folder_.WindowsPath().c_str());
  ChangeWindowMode(1);
}

void LibraryTest::TearDown() {
  EndLibrary();
  WqControlSetSingleCopyLockFolder(nullptr);
}

void StartedLibraryTest::SetUp() {
  LibraryTest::SetUp();
  ASSERT_EQ(StartLibrary(), 0);
  ASSERT_EQ(PumpMessages(), 0);
}

int LibraryTest::RunLibraryChild(const char* name) const {
  return RunChildProcess(name, {"WQ_LOCK_DIR=" + folder_.path().string(),
                                std::string(kChildLogFolder) + "=" + folder_.WindowsPath(), "WQ_VIRTUAL_CLOCK=1"});
}

void StartLikeTheTest() {
  ChangeWindowMode(1);
  if (const char* folder = std::getenv(kChildLogFolder)) SetLogFolder(folder);
}

std::string LibraryTest::ReadLog() const { return folder_.ReadFile("Log.txt"); }

std::vector<std::uint32_t> LibraryTest::ReadWindow(int* width, int* height) const {
  std::vector<std::uint32_t> pixels;
  EXPECT_TRUE(WqControlReadWindowPixels(GetMainWindow(), &pixels, width, height));
  return pixels;
}

}  // namespace wqtest
