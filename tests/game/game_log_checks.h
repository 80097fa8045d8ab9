// Checks of the framework's log after a game has ended.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/framework/log_order.h"

namespace gametest {

// The framework ended (its allocator dump is in the log) and the dump
// counts no block left.
inline void ExpectCleanEnd(const std::string& log) {
  const auto dump = log.rfind("Alloc memory dump");
  ASSERT_NE(dump, std::string::npos) << "the framework did not end";
  EXPECT_NE(log.find("Alloc num:0", dump), std::string::npos) << log.substr(dump);
}

// The window had one close, as a user's, and the program ended after it:
// the window's end and COM's.
inline void ExpectOneCloseAndShutdown(const std::string& log) {
  const std::string close = "ウインドウを閉じようとしています";
  const auto first = log.find(close);
  EXPECT_NE(first, std::string::npos) << "the window had no close";
  EXPECT_EQ(log.find(close, first + 1), std::string::npos) << "the window had two closes";
  wqtest::ExpectLogInOrder(
      log, {close, "ウインドウが破棄されようとしています", "ソフトを終了する準備が整いました", "ＣＯＭを終了... 完了"});
}

}  // namespace gametest
