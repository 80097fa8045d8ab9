// The real game asked to stop at a moment of its start-up: held at a named
// step of the framework's start (the platform stops it where its output
// first shows the step's text), sent SIGTERM or its window destroyed by
// another X client, then let go. Whatever had started is shut down, the log
// says the start was stopped on request and names no failure, and the game
// exits with 0, as after a stop at the title. Its connection to the X
// display lost there (killed by another client, or the X server ended)
// ends it the same way, but with exit code 1 and one line on stderr that
// names the display; where the step under way needs the display, its
// failure is logged first. So does the connection cut while SDL starts on
// the display, at its first request for an atom, and while the window is
// made, at a request of the GL library's own.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/x_connection_cutter.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;

enum StopBy : unsigned {
  kSigterm = 1,
  kWindowDestroyed = 2,
  // The game's connections killed from another client, as xkill does.
  kConnectionKilled = 4,
  // The X server the game alone runs on ended.
  kServerEnded = 8,
  // The game reaches an X server of its own through a go-between, which
  // cuts the connection at the game's first request for an atom: SDL's, as
  // it starts on the display, before the log's first line. Held at the
  // step, the game has already met the loss.
  kConnectionCutInSdlStart = 16,
  // The same go-between, armed at the step, cuts the connection when the
  // GL library, loaded as the window is made, asks the display about its
  // shared memory: a reply the library waits for past Xlib.
  kConnectionCutInGlStart = 32,
};

struct StartMoment {
  const char* name;
  // The text of the framework's output the game stops at (UTF-8).
  const char8_t* output;
  // The stops tried there (a window can be destroyed once it is shown).
  unsigned stops;
  // False at the title: the start has ended.
  bool duringStart = true;
  // The one failure the log names when the display is lost there (what
  // was being made needs it); null: none.
  const char* failureWithoutDisplay = nullptr;
};

const StartMoment kMoments[] = {
    // Before the window is made.
    {"SystemReport", u8"システムの情報を出力します", kSigterm | kConnectionKilled | kConnectionCutInSdlStart},
    // Being made.
    {"WindowMaking", u8"ウインドウモード起動用のウインドウを作成します", kConnectionCutInGlStart},
    // Made, and about to be shown.
    {"WindowMade", u8"ウインドウの作成に成功しました", kConnectionKilled},
    {"WindowShown", u8"ＩＭＥを無効にしました", kSigterm | kWindowDestroyed},
    {"InputStart", u8"DirectInput関係初期化処理", kSigterm | kWindowDestroyed},
    {"MouseDeviceStart", u8"マウスデバイスの初期化", kSigterm | kWindowDestroyed},
    {"SoundStart", u8"DirectSound の初期化を行います", kSigterm | kWindowDestroyed | kConnectionKilled | kServerEnded},
    // The device is made for the window: one destroyed meanwhile gives none.
    {"GraphicsStart", u8"DirectDraw オブジェクトの取得を行います", kSigterm},
    // Just before the OpenGL driver is first asked.
    {"Direct3DObject", u8"IDirect3D9 オブジェクトを取得します", kConnectionKilled, true,
     "IDirect3D9 オブジェクトの取得に失敗しました"},
    // Just before the window system's events are next read.
    {"FontsStarted", u8"フォントの初期化は正常に終了しました", kConnectionKilled},
    // The last steps, past the devices: the start still ends as a stop.
    {"TextInputStart", u8"文字コードバッファの初期化を行います", kSigterm | kWindowDestroyed},
    // The game's own screen mode set, just before its title's first frame
    // (a stop at the title itself is the close tests').
    {"AfterStart", u8"画面モード変更処理は正常に終了しました", kSigterm | kWindowDestroyed | kConnectionKilled, false},
};

struct StartStop {
  StartMoment moment;
  StopBy by;
};

std::vector<StartStop> StartStops() {
  std::vector<StartStop> stops;
  for (const StartMoment& moment : kMoments) {
    for (StopBy by : {kSigterm, kWindowDestroyed, kConnectionKilled, kServerEnded, kConnectionCutInSdlStart,
                      kConnectionCutInGlStart}) {
      if (moment.stops & by) stops.push_back({moment, by});
    }
  }
  return stops;
}

const char* StopName(StopBy by) {
  switch (by) {
    case kSigterm: return "Sigterm";
    case kWindowDestroyed: return "WindowDestroyed";
    case kConnectionKilled: return "ConnectionKilled";
    case kServerEnded: return "ServerEnded";
    case kConnectionCutInSdlStart: return "ConnectionCutInSdlStart";
    case kConnectionCutInGlStart: return "ConnectionCutInGlStart";
  }
  return "";
}

void PrintTo(const StartStop& stop, std::ostream* out) { *out << stop.moment.name << " " << StopName(stop.by); }

// The game's peak memory (about 200 MB at the title, 400 MB under the
// sanitizers) stays far below what reading its last frame through a
// destroyed window's framebuffer took: the software GL driver sized that
// framebuffer from the vanished window and cleared over a gigabyte, on a
// size left to chance.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostMemoryKb = 1024 * 1024;
#else
constexpr long kMostMemoryKb = 640 * 1024;
#endif

bool LosesDisplay(StopBy by) { return by != kSigterm && by != kWindowDestroyed; }

class GameStoppedDuringStart : public testing::TestWithParam<StartStop> {};

TEST_P(GameStoppedDuringStart, EndsAsAStop) {
  const StartStop& stop = GetParam();
  GameDataTree tree(DataSource::kPlainFiles);
  std::optional<wqtest::ExtraXDisplay> ownServer;
  std::optional<wqtest::XConnectionCutter> cutter;
  GameRunSettings settings{.ownLockFolder = true,
                           .captureStderr = LosesDisplay(stop.by),
                           .stopAtOutput = reinterpret_cast<const char*>(stop.moment.output)};
  if (stop.by == kServerEnded || stop.by == kConnectionCutInSdlStart || stop.by == kConnectionCutInGlStart) {
    ownServer.emplace();
    ASSERT_FALSE(ownServer->name().empty()) << "no X server started";
    if (stop.by != kServerEnded) {
      cutter.emplace(ownServer->name());
      ASSERT_FALSE(cutter->display().empty()) << "no go-between for the display";
    }
    if (stop.by == kConnectionCutInSdlStart) cutter->CutAtRequest(wqtest::XConnectionCutter::kInternAtom);
    settings.environment = {"DISPLAY=" + (cutter ? cutter->display() : ownServer->name())};
  }
  const pid_t game = gametest::StartGame(tree, settings);
  ASSERT_GT(game, 0);
  // Start-up takes moments; the deadline is for a loaded machine.
  const bool held = gametest::WaitForGameStop(game, std::chrono::seconds(120));
  bool asked = false;
  if (held) {
    switch (stop.by) {
      case kSigterm: asked = kill(game, SIGTERM) == 0; break;
      case kWindowDestroyed: asked = wqtest::DestroyShownWindowsOfProcess(game) == 1; break;
      case kConnectionKilled: asked = wqtest::KillXConnectionsOfProcess(game) >= 1; break;
      case kServerEnded: asked = ownServer->End(); break;
      case kConnectionCutInSdlStart: asked = true; break;
      case kConnectionCutInGlStart:
        cutter->CutAtRequest(
            {wqtest::XConnectionCutter::kQueryExtension, wqtest::XConnectionCutter::kAnyMinor, "MIT-SHM"});
        asked = true;
        break;
    }
  }
  if (!asked) kill(game, SIGKILL);
  kill(game, SIGCONT);
  long peakMemoryKb = 0;
  const int exitCode = gametest::WaitForGame(game, std::chrono::seconds(120), &peakMemoryKb);
  ASSERT_TRUE(held) << "the game never reached the step";
  ASSERT_TRUE(asked);
  EXPECT_EQ(exitCode, LosesDisplay(stop.by) ? 1 : 0);
  EXPECT_LT(peakMemoryKb, kMostMemoryKb);
  if (LosesDisplay(stop.by)) {
    gametest::ExpectDisplayLossSaid(gametest::ReadStderr(tree), cutter      ? cutter->display()
                                                                : ownServer ? ownServer->name()
                                                                            : "");
  }

  const std::string log = tree.ReadLog();
  std::string failures = log;
  if (LosesDisplay(stop.by) && stop.moment.failureWithoutDisplay != nullptr) {
    const auto failure = failures.find(stop.moment.failureWithoutDisplay);
    ASSERT_NE(failure, std::string::npos) << log;
    failures.erase(failure, std::string(stop.moment.failureWithoutDisplay).size());
  }
  EXPECT_EQ(failures.find("失敗"), std::string::npos) << log;
  const bool stopLine = log.find("終了が要求されたため起動を中止します") != std::string::npos;
  EXPECT_EQ(stopLine, stop.moment.duringStart);
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Moments, GameStoppedDuringStart, testing::ValuesIn(StartStops()),
                         [](const testing::TestParamInfo<StartStop>& info) {
                           return std::string(info.param.moment.name) + StopName(info.param.by);
                         });

}  // namespace
