// The real game closed from outside while it stands at the title: its
// window destroyed by another X client, or a termination signal (once, or
// again at once), also when its stderr is closed or a pipe whose reader has
// gone. Each ends the game as closing its window does: the window
// procedure's one close, the framework's whole shutdown with nothing left
// allocated, and exit code 0. Its connection to the X display killed ends
// it the same way, but with exit code 1 and one line of the platform's on
// stderr instead of Xlib's; so does the end of the X server it runs on, and
// its connection cut at the next request it makes, or while it waits for
// the display to confirm the hiding of its window as it closes. A stop
// asked for while its X server is stopped (a hung session) ends it too,
// without the display: exit code 1 and a line saying the display did not
// answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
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

// Where the game's stderr goes.
enum class Stderr {
  kInherited,
  kClosed,
  // A pipe whose reader reads the first line and closes its end, as
  // `game 2>&1 | head -1` does.
  kPipeReadOnce,
};

struct OutsideClose {
  const char* name;
  // Closes the running game; false when it could not. Null: the game runs
  // on an X server of its own, and that server ends, or the connection to
  // it is cut.
  bool (*close)(pid_t game);
  Stderr stderrTo = Stderr::kInherited;
  // The game's connection to the display is gone: it ends with exit code
  // 1 and says so on stderr (captured when inherited).
  bool displayLost = false;
  // The game reaches an X server of its own through a go-between, which
  // cuts the connection at the request given (XConnectionCutter's), before
  // the close if any.
  std::optional<int> cutAt = std::nullopt;
  // The game runs on an X server of its own, stopped (SIGSTOP) before the
  // close: it answers nothing from then on.
  bool serverFrozen = false;
};

bool DestroyWindow(pid_t game) { return wqtest::DestroyShownWindowsOfProcess(game) == 1; }
bool KillConnection(pid_t game) { return wqtest::KillXConnectionsOfShownWindows(game) == 1; }
// The game's connection that holds no window: its toolkit's own, for its
// wake-ups.
bool KillWindowlessConnection(pid_t game) { return wqtest::KillXConnectionsOfProcess(game, true) == 1; }
bool Terminate(pid_t game) { return kill(game, SIGTERM) == 0; }

// Whether `signal_number` still waits to be delivered to the process: its
// bit in the shared pending set /proc/<pid>/status shows.
bool StillPending(pid_t game, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(game) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("ShdPnd:")) continue;
    const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
    return (pending >> (signal_number - 1)) & 1;
  }
  return false;
}

// The signal, and again the moment the first has been delivered (sent
// while the first still waits, the two would be one).
template <int kSignal>
bool SignalTwice(pid_t game) {
  return kill(game, kSignal) == 0 && wqtest::WaitUntil([&] { return !StillPending(game, kSignal); }) &&
         kill(game, kSignal) == 0;
}

const OutsideClose kOutsideCloses[] = {
    {"WindowDestroyedByAnotherXClient", &DestroyWindow},
    {"Sigterm", &Terminate},
    {"Sigint", [](pid_t game) { return kill(game, SIGINT) == 0; }},
    {"Sighup", [](pid_t game) { return kill(game, SIGHUP) == 0; }},
    // As a closed terminal sends it: from the shell and from the kernel; and
    // Ctrl+C or SIGTERM given again while the game ends.
    {"SighupTwiceBackToBack", &SignalTwice<SIGHUP>},
    {"SigintTwiceBackToBack", &SignalTwice<SIGINT>},
    {"SigtermTwiceBackToBack", &SignalTwice<SIGTERM>},
    {"SigtermWithStderrClosed", &Terminate, Stderr::kClosed},
    {"SigtermWithStderrReaderGone", &Terminate, Stderr::kPipeReadOnce},
    {"XConnectionKilledByAnotherXClient", &KillConnection, Stderr::kInherited, true},
    {"WindowlessXConnectionKilledByAnotherXClient", &KillWindowlessConnection, Stderr::kInherited, true},
    {"XServerEnded", nullptr, Stderr::kInherited, true},
    {"XConnectionCutDuringAFrame", nullptr, Stderr::kInherited, true, wqtest::XConnectionCutter::kAnyRequest},
    {"XConnectionCutWhileClosing", &Terminate, Stderr::kInherited, true, wqtest::XConnectionCutter::kUnmapWindow},
    {"SigtermWhileXServerStopped", &Terminate, Stderr::kInherited, true, std::nullopt, true},
};

// The read end of a pipe: read without blocking until a line has come.
bool ReadsALine(int reader) {
  char chunk[256];
  const ssize_t got = read(reader, chunk, sizeof chunk);
  return got > 0 && std::string(chunk, static_cast<std::size_t>(got)).find('\n') != std::string::npos;
}

class GameClosedFromOutside : public testing::TestWithParam<OutsideClose> {};

TEST_P(GameClosedFromOutside, EndsAsAClose) {
  GameDataTree tree(DataSource::kPlainFiles);
  GameRunSettings settings{.captureFrames = "30", .ownLockFolder = true};
  int errors[2] = {-1, -1};
  if (GetParam().stderrTo == Stderr::kPipeReadOnce) {
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    fcntl(errors[0], F_SETFL, O_NONBLOCK);
    settings.stderrInto = errors[1];
  }
  settings.stderrClosed = GetParam().stderrTo == Stderr::kClosed;
  settings.captureStderr = GetParam().displayLost;
  std::optional<wqtest::ExtraXDisplay> ownServer;
  std::optional<wqtest::XConnectionCutter> cutter;
  if (GetParam().close == nullptr || GetParam().cutAt || GetParam().serverFrozen) {
    ownServer.emplace();
    ASSERT_FALSE(ownServer->name().empty()) << "no X server started";
    if (GetParam().cutAt) {
      cutter.emplace(ownServer->name());
      ASSERT_FALSE(cutter->display().empty()) << "no go-between for the display";
    }
    settings.environment = {"DISPLAY=" + (cutter ? cutter->display() : ownServer->name())};
    // A stopped server is given up after the wait for an answer: a short
    // one keeps the test short.
    if (GetParam().serverFrozen) settings.environment.push_back("WQ_X11_ANSWER_WAIT_MS=1000");
  }
  const pid_t game = gametest::StartGame(tree, settings);
  if (errors[1] >= 0) close(errors[1]);
  ASSERT_GT(game, 0);
  if (errors[0] >= 0) {
    const bool lineRead = wqtest::WaitUntil([&] { return ReadsALine(errors[0]); }, std::chrono::seconds(120));
    close(errors[0]);
    EXPECT_TRUE(lineRead) << "the game wrote no line on stderr";
  }
  // Its thirtieth frame written: the game shows its title. A game that
  // ended before is not waited for.
  const auto titleFrame = tree.path() / "captures" / "frame_000030.png";
  wqtest::WaitUntil([&] { return std::filesystem::exists(titleFrame) || !gametest::GameRunning(game); },
                    std::chrono::seconds(120));
  const bool atTitle = std::filesystem::exists(titleFrame);
  if (atTitle && cutter) cutter->CutAtRequest(*GetParam().cutAt);
  const bool frozen = atTitle && GetParam().serverFrozen && ownServer->Freeze();
  const bool closed = atTitle && (GetParam().close != nullptr ? GetParam().close(game) : cutter || ownServer->End());
  if (!closed) kill(game, SIGKILL);
  // A close ends the game within moments; the deadline is for a loaded
  // machine.
  const int exitCode = gametest::WaitForGame(game, std::chrono::seconds(120));
  ASSERT_TRUE(atTitle) << "the game never reached its title";
  ASSERT_TRUE(closed);
  EXPECT_EQ(frozen, GetParam().serverFrozen);
  EXPECT_EQ(exitCode, GetParam().displayLost ? 1 : 0);
  if (GetParam().serverFrozen) {
    gametest::ExpectSilentDisplaySaid(gametest::ReadStderr(tree), ownServer->name());
  } else if (GetParam().displayLost) {
    gametest::ExpectDisplayLossSaid(gametest::ReadStderr(tree), cutter      ? cutter->display()
                                                                : ownServer ? ownServer->name()
                                                                            : "");
  }

  const std::string log = tree.ReadLog();
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameClosedFromOutside, testing::ValuesIn(kOutsideCloses),
                         [](const testing::TestParamInfo<OutsideClose>& info) { return info.param.name; });

}  // namespace
