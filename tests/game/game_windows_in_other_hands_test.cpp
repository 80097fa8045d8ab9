// The real game's windows acted on by another X client the moment they
// appear: destroyed as they are made (the toolkit's hidden helpers, or the
// main window, at once or a moment later), unmapped as soon as they are
// shown, or taken into a frame that is then destroyed, as a window
// manager's frame going away takes the window with it. The game never
// crashes, hangs or lets Xlib end it: a destroyed main window ends it as a
// close does (exit code 0, the framework's whole shutdown); otherwise it
// goes on to its title, and a stop ends it the same way.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/extra_x_display.h"
#include "support/wait_until.h"
#include "support/window_ambush.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;
using wqtest::AmbushAct;
using wqtest::AmbushedWindows;

struct OtherHands {
  const char* name;
  wqtest::AmbushPlan plan;
  // The main window goes, and the game ends by itself; else it reaches its
  // title and is stopped there.
  bool mainWindowGoes;
};

const OtherHands kOtherHands[] = {
    {"MainWindowDestroyedAsMade", {AmbushAct::kDestroyAsCreated, AmbushedWindows::kProgramWindows}, true},
    {"MainWindowDestroyedJustAfter",
     {AmbushAct::kDestroyAsCreated, AmbushedWindows::kProgramWindows, std::chrono::milliseconds(10)},
     true},
    {"HelperWindowsDestroyedAsMade", {AmbushAct::kDestroyAsCreated, AmbushedWindows::kHelperWindows}, false},
    {"MainWindowUnmappedAsShown", {AmbushAct::kUnmapAsMapped, AmbushedWindows::kProgramWindows}, false},
    {"MainWindowFramedAndFrameDestroyed",
     {AmbushAct::kReparentAsMappedThenDestroyFrame, AmbushedWindows::kProgramWindows},
     true},
};

class GameWindowsInOtherHands : public testing::TestWithParam<OtherHands> {};

TEST_P(GameWindowsInOtherHands, NeverCrashesOrHangs) {
  // A display of its own, where only the game makes windows.
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  wqtest::WindowAmbush ambush(server.name(), GetParam().plan);
  ASSERT_TRUE(ambush.watching());
  GameDataTree tree(DataSource::kPlainFiles);
  GameRunSettings settings{
      .captureFrames = "30", .ownLockFolder = true, .environment = {"DISPLAY=" + server.name()}, .captureStderr = true};
  const pid_t game = gametest::StartGame(tree, settings);
  ASSERT_GT(game, 0);
  const auto titleFrame = tree.path() / "captures" / "frame_000030.png";
  if (!GetParam().mainWindowGoes) {
    const bool atTitle =
        wqtest::WaitUntil([&] { return std::filesystem::exists(titleFrame) || !gametest::GameRunning(game); },
                          std::chrono::seconds(120)) &&
        std::filesystem::exists(titleFrame);
    EXPECT_TRUE(atTitle) << "the game never reached its title";
    kill(game, SIGTERM);
  }
  // A close ends the game within moments; the deadline is for a loaded
  // machine, and kills a hung game.
  EXPECT_EQ(gametest::WaitForGame(game, std::chrono::seconds(120)), 0);
  EXPECT_GE(ambush.acted(), 1);
  const std::string errors = gametest::ReadStderr(tree);
  EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
  const std::string log = tree.ReadLog();
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameWindowsInOtherHands, testing::ValuesIn(kOtherHands),
                         [](const testing::TestParamInfo<OtherHands>& info) { return info.param.name; });

}  // namespace
