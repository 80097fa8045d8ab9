// The game started from an interactive shell in a terminal, as a person
// starts it, and the terminal closed under it (as when the terminal
// emulator's window is closed): the shell passes the hang-up on to its
// foreground job and the kernel sends its own, so the game hears SIGHUP
// twice within moments. It ends as after one close: the whole shutdown in
// its log and exit code 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/child_process.h"
#include "support/terminal_shell.h"
#include "support/wait_until.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;

// Where the game's parent in the terminal writes the game's exit status.
constexpr char kExitFileVariable[] = "WQTEST_GAME_EXIT_FILE";

// The game's parent in the terminal, typed as the command in place of the
// game: it is in the game's job and so hears the same hang-ups, which it
// ignores, and writes the game's exit status (-1 when a signal ended it)
// where the variable says, whole or not at all.
WQ_CHILD_PROCESS(RecordGameExit) {
  signal(SIGHUP, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  const int status = gametest::WaitForGame(gametest::StartGameAsACommand());
  const std::filesystem::path file = std::getenv(kExitFileVariable);
  const std::filesystem::path part = file.string() + ".part";
  std::ofstream(part) << status << '\n';
  std::filesystem::rename(part, file);
  return 0;
}

// The recorded exit status, or nothing while the game runs.
std::optional<int> RecordedExit(const std::filesystem::path& file) {
  std::ifstream recorded(file);
  int status = 0;
  if (!(recorded >> status)) return std::nullopt;
  return status;
}

TEST(GameInATerminal, ClosingTheTerminalEndsTheGameAsOneClose) {
  GameDataTree tree(DataSource::kPlainFiles);
  const GameRunSettings settings{.captureFrames = "30", .ownLockFolder = true};
  const auto exitFile = tree.path() / "exit_status";
  std::vector<std::string> environment = gametest::GameEnvironment(tree, settings);
  environment.push_back(std::string(kExitFileVariable) + "=" + exitFile.string());
  wqtest::TerminalShell terminal(tree.path(), environment);
  ASSERT_TRUE(terminal.started());
  terminal.TypeCommand(wqtest::ChildProcessCommand("RecordGameExit"));

  // Its thirtieth frame written: the game shows its title. A game that
  // ended before is not waited for.
  const auto titleFrame = tree.path() / "captures" / "frame_000030.png";
  wqtest::WaitUntil(
      [&] {
        terminal.ReadOutput();
        return std::filesystem::exists(titleFrame) || std::filesystem::exists(exitFile);
      },
      std::chrono::seconds(120));
  ASSERT_TRUE(std::filesystem::exists(titleFrame)) << "the game never reached its title:\n" << terminal.output();
  terminal.Close();
  // A close ends the game within moments; the deadline is for a loaded
  // machine.
  ASSERT_TRUE(wqtest::WaitUntil([&] { return RecordedExit(exitFile).has_value(); }, std::chrono::seconds(120)))
      << "the game did not end";
  EXPECT_EQ(RecordedExit(exitFile), 0);

  const std::string log = tree.ReadLog();
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

}  // namespace
