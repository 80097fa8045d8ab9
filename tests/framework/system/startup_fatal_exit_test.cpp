#include <gtest/gtest.h>

#include <string>

#include "WqLib.h"
#include "core/base/fatal_exit.h"
#include "support/child_process.h"
#include "support/framework/log_order.h"
#include "support/framework/startup_test_support.h"

namespace {

// The framework starts and ends the process in a helper process; the test
// reads the helper's log afterwards.
class StartupFatalExitTest : public wqtest::LibraryTest {};

WQ_CHILD_PROCESS(FatalErrorWithALongMessage) {
  wqtest::StartLikeTheTest();
  StartLibrary();
  const std::string longText(3000, 'x');
  FatalErrorFormat("致命的:%s", longText.c_str());
  return 0;
}

// A message longer than the format buffer is cut, not overrun; the process
// still shuts the framework down and exits with -1.
TEST_F(StartupFatalExitTest, FormatsWithinItsBufferShutsDownAndExitsWithMinusOne) {
  EXPECT_EQ(RunLibraryChild("FatalErrorWithALongMessage"), 255);
  const std::string log = ReadLog();
  const std::size_t message = log.find("致命的:xxx");
  ASSERT_NE(message, std::string::npos);
  const std::size_t messageEnd = log.find('\r', message);
  EXPECT_EQ(messageEnd - message, 1023u);
  wqtest::ExpectLogInOrder(log.substr(messageEnd), {"ウインドウを閉じようとしています", "Alloc num:0"});
}

}  // namespace
