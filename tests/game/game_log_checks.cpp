// Checks of the framework's log after a game has ended.
#include "game/game_log_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/framework/log_order.h"

namespace gametest {

// rfind takes the last allocator dump, and "Alloc num:0" is then searched only from that dump
// onward, so a zero count printed earlier in the log does not pass; on failure the dump's tail is
// printed.
void ExpectCleanEnd(const std::string& log) {
  const auto dump = log.rfind("Alloc memory dump");
  ASSERT_NE(dump, std::string::npos) << "the framework did not end";
  EXPECT_NE(log.find("Alloc num:0", dump), std::string::npos) << log.substr(dump);
}

void ExpectOneCloseAndShutdown(const std::string& log) {
  const std::string close = "ウインドウを閉じようとしています";
  // Only when the close line was found does first + 1 start past it; when it is npos, first + 1
  // wraps to 0, the second search also finds nothing, and only the first expectation fails.
  const auto first = log.find(close);
  EXPECT_NE(first, std::string::npos) << "the window had no close";
  EXPECT_EQ(log.find(close, first + 1), std::string::npos) << "the window had two closes";
  wqtest::ExpectLogInOrder(
      log, {close, "ウインドウが破棄されようとしています", "ソフトを終了する準備が整いました", "ＣＯＭを終了... 完了"});
}

namespace {

// `line` once on stderr, and nothing of Xlib's.
void ExpectOneLineOfOurs(const std::string& errors, const std::string& line) {
  const auto said = errors.find(line);
  EXPECT_NE(said, std::string::npos) << errors;
  EXPECT_EQ(errors.find(line, said + 1), std::string::npos) << "said twice:\n" << errors;
  // Either marker of Xlib's own fatal-error message fails the check, even alongside the game's
  // line.
  EXPECT_EQ(errors.find("X connection to"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("XIO:"), std::string::npos) << errors;
}

}  // namespace

void ExpectDisplayLossSaid(const std::string& errors, std::string display) {
  // With no display given the expected line names the inherited DISPLAY, e.g. ":99" gives "The
  // connection to the X display \":99\" was lost."; with DISPLAY unset the quotes stay empty.
  if (display.empty() && std::getenv("DISPLAY") != nullptr) display = std::getenv("DISPLAY");
  ExpectOneLineOfOurs(errors, "The connection to the X display \"" + display + "\" was lost.\n");
}

void ExpectSilentDisplaySaid(const std::string& errors, const std::string& display) {
  ExpectOneLineOfOurs(errors, "The X display \"" + display + "\" does not answer; the program ends without it.\n");
  // A display that only stopped answering must not also be reported as lost.
  EXPECT_EQ(errors.find("was lost"), std::string::npos) << errors;
}

}  // namespace gametest
