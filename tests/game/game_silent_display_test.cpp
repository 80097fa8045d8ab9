// The real game on an X display that takes the connection and never
// answers it (a hung server, a forwarded display whose far end is gone): a
// stop asked for meanwhile ends the game at once, and without one the start
// gives up after its bounded wait with one line saying so.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "game/game_data_tree.h"
#include "game/game_process.h"
#include "support/silent_x_display.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using wqtest::SilentXDisplay;

constexpr std::chrono::seconds kDeadline{60};

pid_t StartGameOn(const GameDataTree& tree, const SilentXDisplay& display, const std::string& answerWaitMs) {
  return gametest::StartGame(
      tree, {.ownLockFolder = true,
             .environment = {"DISPLAY=" + display.name(), "WAYLAND_DISPLAY=", "WQ_X11_ANSWER_WAIT_MS=" + answerWaitMs},
             .captureStderr = true});
}

// Held in the display's handshake with a wait far past the test's deadline,
// so that only the stop can end it in time.
TEST(GameOnASilentDisplay, StopsAtOnceWhenAskedWhileWaitingForIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    SilentXDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no free port for a display";
    GameDataTree tree(DataSource::kPlainFiles);
    const pid_t game = StartGameOn(tree, display, "3600000");
    ASSERT_GT(game, 0);
    const bool reached = display.TakeClients(kDeadline) == 1;
    kill(game, reached ? signal : SIGKILL);
    const int status = gametest::WaitForGame(game, kDeadline);
    ASSERT_TRUE(reached) << "the game never connected to the display";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(gametest::ReadStderr(tree).find("No usable display"), std::string::npos) << gametest::ReadStderr(tree);
  }
}

TEST(GameOnASilentDisplay, GivesUpAfterItsWaitWithOneLine) {
  SilentXDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no free port for a display";
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game = StartGameOn(tree, display, "500");
  ASSERT_GT(game, 0);
  const int status = gametest::WaitForGame(game, kDeadline);
  EXPECT_EQ(status, 1);
  const std::string line = "No usable display: the X display \"" + display.name() +
                           "\" takes the connection but does not answer (no answer in 0.5 s).\n";
  EXPECT_NE(gametest::ReadStderr(tree).find(line), std::string::npos) << gametest::ReadStderr(tree);
  EXPECT_EQ(display.TakeClients(std::chrono::milliseconds(0)), 1) << "a silent display is asked once";
}

}  // namespace
