// The real game executable run as a child process in a data tree, on the
// platform's virtual clock, its keys from an input script and chosen frames
// written as PNG, all through the platform's environment variables.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/game_data_tree.h"

namespace gametest {

struct GameRunSettings {
  std::string inputScript{};    // the script's text; empty: no script
  std::string captureFrames{};  // "1,60,300"; empty: none
  bool virtualClock = true;
  // On a machine whose Direct3D 9 gives no device, so that the framework
  // draws on its software screen.
  bool softwareRenderer = false;
  // A second-instance lock of its own, so that games started side by side
  // do not take each other for a second instance.
  bool ownLockFolder = false;
  // "NAME=value" entries in place of the inherited ones ("DISPLAY=" names
  // no display); "NAME" alone leaves the variable unset.
  std::vector<std::string> environment{};
  // Where the game starts, and which executable; empty: the tree, and the
  // build's game.
  std::filesystem::path workingFolder{};
  std::filesystem::path executable{};
  // The game's stderr into tree/stderr.txt (see ReadStderr).
  bool captureStderr = false;
  // The game started with its stderr closed, as `game 2>&-` starts it.
  bool stderrClosed = false;
  // A descriptor of the test's that becomes the game's stderr (the write
  // end of a pipe); -1: none.
  int stderrInto = -1;
  // The game stops itself (SIGSTOP) once its output holds this text (UTF-8;
  // WQ_STOP_AT_OUTPUT); see WaitForGameStop. Empty: never.
  std::string stopAtOutput{};
};

inline constexpr std::chrono::seconds kGameDeadline{840};

// Starts the game in the tree: its process id, or -1. Captured frames land
// in tree/captures.
pid_t StartGame(const GameDataTree& tree, const GameRunSettings& settings);
// Waits for the game to exit: its exit status, or -1 when it did not exit
// normally or was still running at the deadline (it is then killed). The
// default deadline lies well inside the test's own time-out, so that a hung
// game is killed and reported rather than left running. `peakMemoryKb`,
// when given, receives the most memory the game held at once (resident,
// in kB; 0 when it did not exit).
int WaitForGame(pid_t game, std::chrono::seconds deadline = kGameDeadline, long* peakMemoryKb = nullptr);
// True while the game has not exited (also while it is stopped).
bool GameRunning(pid_t game);
// Waits until the game has stopped itself (GameRunSettings::stopAtOutput):
// false when it exited or the deadline passed first. The game stays
// stopped until it is sent SIGCONT.
bool WaitForGameStop(pid_t game, std::chrono::seconds deadline);
// The environment StartGame gives the game ("NAME=value"), for a game that
// the test starts some other way.
std::vector<std::string> GameEnvironment(const GameDataTree& tree, const GameRunSettings& settings);
// Starts the build's game from the calling process, in its working folder
// and with its environment, as a shell starts a command: its process id,
// or -1.
pid_t StartGameAsACommand();
// What the game wrote on stderr, when captured (UTF-8).
std::string ReadStderr(const GameDataTree& tree);
// Both.
int RunGame(const GameDataTree& tree, const GameRunSettings& settings);

}  // namespace gametest
