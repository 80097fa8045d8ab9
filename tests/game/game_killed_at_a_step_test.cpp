// The real game killed (SIGKILL) while a step of its start is under way:
// nothing of the game runs after the kill, so its log holds only what had
// reached the file, and that names the step, the start of its line that
// waits for the outcome included.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "game/game_data_tree.h"
#include "game/game_process.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;

TEST(GameKilledAtAStep, ItsLogEndsInTheStepBegun) {
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game = gametest::StartGame(
      tree, {.ownLockFolder = true, .stopAtOutput = reinterpret_cast<const char*>(u8"ウインドウクラスを登録します")});
  ASSERT_GT(game, 0);
  // Start-up takes moments; the deadline is for a loaded machine.
  const bool held = gametest::WaitForGameStop(game, std::chrono::seconds(120));
  kill(game, SIGKILL);
  gametest::WaitForGame(game, std::chrono::seconds(120));
  ASSERT_TRUE(held) << "the game never reached the step";
  const std::string log = tree.ReadLog();
  EXPECT_TRUE(log.ends_with("ウインドウクラスを登録します... ")) << log;
}

}  // namespace
