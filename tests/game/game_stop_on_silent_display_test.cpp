// The real game asked to stop (SIGTERM) while its X display does not
// answer, from its first connection to the display on: its server stopped
// (SIGSTOP) at a step of the start, or the go-between it reaches the server
// through silent from a request of the step on. Within the wait the game
// gives a display for an answer (WQ_X11_ANSWER_WAIT_MS) it says so in one
// line and exits with 1: before it has shown its window, there and then,
// its log holding nothing of the start after that step (no window said to
// be made) and ending in a whole line: a line the start has begun when the
// process ends (the step it was in) is ended first; once it has, after its
// shutdown without the display. Another client holding the server to
// itself is no hang: a grab shorter than that wait is waited out and the
// stop ends the game as on a live display, one longer is a display that
// does not answer.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <ostream>
#include <string>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/wait_until.h"
#include "support/x_connection_cutter.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;
using RequestKind = wqtest::XConnectionCutter::RequestKind;

// Start-up takes moments; the deadline is for a loaded machine.
constexpr std::chrono::seconds kStartDeadline{120};
// The README's time for a stop on a silent display, the wait given below
// and the shutdown, with room for a loaded machine: far below the default
// wait's ten seconds twice over.
constexpr std::chrono::seconds kStopDeadline{20};
constexpr char kWindowMade[] = "ウインドウの作成に成功しました";

struct SilentMoment {
  const char* name;
  // The request of the step from which the go-between answers nothing;
  // without one, the server is stopped at the output.
  std::optional<RequestKind> silentFrom;
  // The text of the game's output the game stops at (UTF-8).
  const char8_t* output;
  // The step comes after the window was shown.
  bool windowShown;
};

const SilentMoment kMoments[] = {
    // SDL's first request for an atom, as it starts on the display, before
    // the log's first line.
    {"SdlStart", RequestKind{wqtest::XConnectionCutter::kInternAtom}, nullptr, false},
    // The copy check holds the server to itself to look for other copies'
    // marks, still before the log's first line.
    {"CopyCheck", RequestKind{wqtest::XConnectionCutter::kGrabServer}, nullptr, false},
    // The clock's choice ends its line and the next one begins, before the
    // screen saver is set on the display.
    {"ClockChoice", std::nullopt, u8"タイマー精度", false},
    {"SecondInstanceCheck", std::nullopt, u8"ソフトの二重起動検査", false},
    {"WindowMaking", std::nullopt, u8"ウインドウモード起動用のウインドウを作成します", false},
    {"DeviceMaking", std::nullopt, u8"IDirect3DDevice9 オブジェクトを取得します", true},
};

void PrintTo(const SilentMoment& moment, std::ostream* out) { *out << moment.name; }

class GameStoppedOnASilentDisplay : public testing::TestWithParam<SilentMoment> {};

TEST_P(GameStoppedOnASilentDisplay, EndsWithinTheWaitSayingWhy) {
  const SilentMoment& moment = GetParam();
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  std::optional<wqtest::XConnectionCutter> cutter;
  if (moment.silentFrom) {
    cutter.emplace(server.name());
    ASSERT_FALSE(cutter->display().empty()) << "no go-between for the display";
    cutter->FreezeAtRequest(*moment.silentFrom);
  }
  const std::string display = cutter ? cutter->display() : server.name();
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game = gametest::StartGame(
      tree, {.ownLockFolder = true,
             .environment = {"DISPLAY=" + display, "WQ_X11_ANSWER_WAIT_MS=500"},
             .captureStderr = true,
             .stopAtOutput = moment.output != nullptr ? reinterpret_cast<const char*>(moment.output) : ""});
  ASSERT_GT(game, 0);
  bool silent = false;
  if (cutter) {
    silent = wqtest::WaitUntil([&] { return cutter->Frozen() || !gametest::GameRunning(game); }, kStartDeadline) &&
             cutter->Frozen();
  } else {
    silent = gametest::WaitForGameStop(game, kStartDeadline) && server.Freeze() && kill(game, SIGCONT) == 0;
  }
  kill(game, silent ? SIGTERM : SIGKILL);
  const int exitCode = gametest::WaitForGame(game, kStopDeadline);
  ASSERT_TRUE(silent) << "the game never reached the step";
  EXPECT_EQ(exitCode, 1);
  gametest::ExpectSilentDisplaySaid(gametest::ReadStderr(tree), display);

  const std::string log = tree.ReadLog();
  if (moment.windowShown) {
    gametest::ExpectOneCloseAndShutdown(log);
    gametest::ExpectCleanEnd(log);
  } else {
    EXPECT_EQ(log.find(kWindowMade), std::string::npos) << log;
    EXPECT_EQ(log.find("Alloc memory dump"), std::string::npos) << "the start went on:\n" << log;
    EXPECT_TRUE(log.empty() || log.ends_with("\r\n")) << "a line cut short:\n" << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, GameStoppedOnASilentDisplay, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<SilentMoment>& info) { return info.param.name; });

struct ServerGrabCase {
  const char* name;
  std::chrono::milliseconds grab;
  const char* answerWaitMs;
  int exitCode;
};

const ServerGrabCase kServerGrabs[] = {
    {"ShorterThanTheWait", std::chrono::milliseconds(300), "5000", 0},
    {"LongerThanTheWait", std::chrono::milliseconds(4000), "1000", 1},
    // Given up after the wait set, not after a wait of its own: a few
    // seconds, or a few times the setting, would see this grab end.
    {"LongerThanAShortWait", std::chrono::milliseconds(3000), "1000", 1},
};

void PrintTo(const ServerGrabCase& grabCase, std::ostream* out) { *out << grabCase.name; }

class GameStoppedDuringAServerGrab : public testing::TestWithParam<ServerGrabCase> {};

// The grab begins at a step of the start after the window is shown, just
// before the device is made for it on the display.
TEST_P(GameStoppedDuringAServerGrab, WaitsItOutOnlyAsLongAsADisplayIsWaitedFor) {
  const ServerGrabCase& grabCase = GetParam();
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game = gametest::StartGame(
      tree, {.ownLockFolder = true,
             .environment = {"DISPLAY=" + server.name(), std::string("WQ_X11_ANSWER_WAIT_MS=") + grabCase.answerWaitMs},
             .captureStderr = true,
             .stopAtOutput = reinterpret_cast<const char*>(u8"DirectSound の初期化を行います")});
  ASSERT_GT(game, 0);
  const bool held = gametest::WaitForGameStop(game, kStartDeadline);
  std::optional<wqtest::ServerGrab> grab;
  if (held) grab.emplace(server.name(), grabCase.grab);
  const bool asked = held && grab->taken() && kill(game, SIGCONT) == 0 && kill(game, SIGTERM) == 0;
  if (!asked) kill(game, SIGKILL);
  const int exitCode = gametest::WaitForGame(game, kStopDeadline);
  ASSERT_TRUE(held) << "the game never reached the step";
  ASSERT_TRUE(asked) << "no grab of the server";
  EXPECT_EQ(exitCode, grabCase.exitCode);
  const std::string errors = gametest::ReadStderr(tree);
  if (grabCase.exitCode == 1) {
    gametest::ExpectSilentDisplaySaid(errors, server.name());
  } else {
    EXPECT_EQ(errors.find("does not answer"), std::string::npos) << errors;
  }

  const std::string log = tree.ReadLog();
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GameStoppedDuringAServerGrab, testing::ValuesIn(kServerGrabs),
                         [](const testing::TestParamInfo<ServerGrabCase>& info) { return info.param.name; });

}  // namespace
