// The real game asked to stop at a moment of its start-up: held at a named
// step of the framework's start (the platform stops it where its output
// first shows the step's text), sent SIGTERM or its window destroyed by
// another X client, then let go. Whatever had started is shut down, the log
// says the start was stopped on request and names no failure, and the game
// exits with 0, as after a stop at the title.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/other_x_client.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;

struct StartMoment {
  const char* name;
  // The text of the framework's output the game stops at (UTF-8).
  const char8_t* output;
  // Whether another client can destroy the window there.
  bool windowDestroyable;
  // False at the title: the start has ended.
  bool duringStart = true;
};

const StartMoment kMoments[] = {
    {"SystemReport", u8"システムの情報を出力します", false},
    {"WindowShown", u8"ＩＭＥを無効にしました", true},
    {"InputStart", u8"DirectInput関係初期化処理", true},
    {"MouseDeviceStart", u8"マウスデバイスの初期化", true},
    {"SoundStart", u8"DirectSound の初期化を行います", true},
    // The device is made for the window: one destroyed meanwhile gives none.
    {"GraphicsStart", u8"DirectDraw オブジェクトの取得を行います", false},
    // The last steps, past the devices: the start still ends as a stop.
    {"TextInputStart", u8"文字コードバッファの初期化を行います", true},
    // The game's own screen mode set, just before its title's first frame
    // (a stop at the title itself is the close tests').
    {"AfterStart", u8"画面モード変更処理は正常に終了しました", true, false},
};

enum class StopBy { kSigterm, kWindowDestroyed };

struct StartStop {
  StartMoment moment;
  StopBy by;
};

std::vector<StartStop> StartStops() {
  std::vector<StartStop> stops;
  for (const StartMoment& moment : kMoments) {
    stops.push_back({moment, StopBy::kSigterm});
    if (moment.windowDestroyable) stops.push_back({moment, StopBy::kWindowDestroyed});
  }
  return stops;
}

void PrintTo(const StartStop& stop, std::ostream* out) {
  *out << stop.moment.name << (stop.by == StopBy::kSigterm ? " SIGTERM" : " window destroyed");
}

class GameStoppedDuringStart : public testing::TestWithParam<StartStop> {};

TEST_P(GameStoppedDuringStart, EndsAsAStop) {
  const StartStop& stop = GetParam();
  GameDataTree tree(DataSource::kPlainFiles);
  const GameRunSettings settings{.ownLockFolder = true,
                                 .stopAtOutput = reinterpret_cast<const char*>(stop.moment.output)};
  const pid_t game = gametest::StartGame(tree, settings);
  ASSERT_GT(game, 0);
  // Start-up takes moments; the deadline is for a loaded machine.
  const bool held = gametest::WaitForGameStop(game, std::chrono::seconds(120));
  const bool asked = held && (stop.by == StopBy::kSigterm ? kill(game, SIGTERM) == 0
                                                          : wqtest::DestroyShownWindowsOfProcess(game) == 1);
  if (!asked) kill(game, SIGKILL);
  kill(game, SIGCONT);
  const int exitCode = gametest::WaitForGame(game, std::chrono::seconds(120));
  ASSERT_TRUE(held) << "the game never reached the step";
  ASSERT_TRUE(asked);
  EXPECT_EQ(exitCode, 0);

  const std::string log = tree.ReadLog();
  EXPECT_EQ(log.find("失敗"), std::string::npos) << log;
  const bool stopLine = log.find("終了が要求されたため起動を中止します") != std::string::npos;
  EXPECT_EQ(stopLine, stop.moment.duringStart);
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Moments, GameStoppedDuringStart, testing::ValuesIn(StartStops()),
                         [](const testing::TestParamInfo<StartStop>& info) {
                           return std::string(info.param.moment.name) +
                                  (info.param.by == StopBy::kSigterm ? "Sigterm" : "WindowDestroyed");
                         });

}  // namespace
