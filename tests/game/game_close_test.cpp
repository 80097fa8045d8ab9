// The real game closed from outside while it stands at the title: its
// window destroyed by another X client, or a termination signal. Each ends
// the game as closing its window does: the window procedure's close, the
// framework's whole shutdown with nothing left allocated, and exit code 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/framework/log_order.h"
#include "support/other_x_client.h"
#include "support/wait_until.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;

struct OutsideClose {
  const char* name;
  // Closes the running game; false when it could not.
  bool (*close)(pid_t game);
};

const OutsideClose kOutsideCloses[] = {
    {"WindowDestroyedByAnotherXClient", [](pid_t game) { return wqtest::DestroyShownWindowsOfProcess(game) == 1; }},
    {"Sigterm", [](pid_t game) { return kill(game, SIGTERM) == 0; }},
    {"Sigint", [](pid_t game) { return kill(game, SIGINT) == 0; }},
};

class GameClosedFromOutside : public testing::TestWithParam<OutsideClose> {};

TEST_P(GameClosedFromOutside, EndsAsAClose) {
  GameDataTree tree(DataSource::kPlainFiles);
  const GameRunSettings settings{.captureFrames = "30", .ownLockFolder = true};
  const pid_t game = gametest::StartGame(tree, settings);
  ASSERT_GT(game, 0);
  // Its thirtieth frame written: the game shows its title.
  const bool atTitle =
      wqtest::WaitUntil([&] { return std::filesystem::exists(tree.path() / "captures" / "frame_000030.png"); },
                        std::chrono::seconds(120));
  const bool closed = atTitle && GetParam().close(game);
  if (!closed) kill(game, SIGKILL);
  // A close ends the game within moments; the deadline is for a loaded
  // machine.
  const int exitCode = gametest::WaitForGame(game, std::chrono::seconds(120));
  ASSERT_TRUE(atTitle) << "the game never reached its title";
  ASSERT_TRUE(closed);
  EXPECT_EQ(exitCode, 0);

  const std::string log = tree.ReadLog();
  wqtest::ExpectLogInOrder(log, {"ウインドウを閉じようとしています", "ウインドウが破棄されようとしています",
                                 "ソフトを終了する準備が整いました", "ＣＯＭを終了... 完了"});
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameClosedFromOutside, testing::ValuesIn(kOutsideCloses),
                         [](const testing::TestParamInfo<OutsideClose>& info) { return info.param.name; });

}  // namespace
