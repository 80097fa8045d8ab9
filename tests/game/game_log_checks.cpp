// Checks of the framework's log after a game has ended.
#include "game/game_log_checks.h"

#include <gtest/gtest.h>

#include "support/framework/log_order.h"

namespace gametest {

void ExpectCleanEnd(const std::string& log) {
  const auto dump = log.rfind("Alloc memory dump");
  ASSERT_NE(dump, std::string::npos) << "the framework did not end";
  EXPECT_NE(log.find("Alloc num:0", dump), std::string::npos) << log.substr(dump);
}

void ExpectOneCloseAndShutdown(const std::string& log) {
  const std::string close = "ウインドウを閉じようとしています";
  const auto first = log.find(close);
  EXPECT_NE(first, std::string::npos) << "the window had no close";
  EXPECT_EQ(log.find(close, first + 1), std::string::npos) << "the window had two closes";
  wqtest::ExpectLogInOrder(
      log, {close, "ウインドウが破棄されようとしています", "ソフトを終了する準備が整いました", "ＣＯＭを終了... 完了"});
}

}  // namespace gametest
