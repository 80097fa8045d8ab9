/*
 * Builds the game's environment from the test's own: the platform's control variables are dropped
 * and set again only as GameRunSettings asks, and the script and capture folder are placed in the
 * data tree. StartGame then spawns the executable with the chosen working folder and stderr, and
 * WaitForGame reaps it under a deadline, killing it when late. GameRunning and WaitForGameStop
 * look at the child with WNOWAIT, so a later WaitForGame still reaps it and reads its exit status.
 */
#include "game/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "build_paths.h"
#include "support/wait_until.h"

extern char** environ;

namespace gametest {
namespace {

// An entry without '=' is its own name, so a bare "DISPLAY" in the settings matches an inherited
// "DISPLAY=:0".
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

bool GivenInSettings(const std::string& inherited, const GameRunSettings& settings) {
  for (const std::string& given : settings.environment) {
    if (NameOf(given) == NameOf(inherited)) return true;
  }
  return false;
}

// Starts the program as a shell starts a command: the termination signals
// and SIGPIPE at their defaults, even when the tests run where they are
// ignored (started in the background, or by a test main that ignores
// SIGPIPE). Null actions: none.
pid_t StartAsACommand(std::string program, const posix_spawn_file_actions_t* actions, char* const* environment) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t terminations;
  sigemptyset(&terminations);
  sigaddset(&terminations, SIGTERM);
  sigaddset(&terminations, SIGINT);
  sigaddset(&terminations, SIGHUP);
  sigaddset(&terminations, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &terminations);
  // Without POSIX_SPAWN_SETSIGDEF the default list is ignored, and signals the test process
  // ignores would stay ignored across exec.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // program is taken by value so that data() gives the writable char* that argv needs.
  char* argv[] = {program.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), actions, &attributes, argv, environment);
  posix_spawnattr_destroy(&attributes);
  return spawned == 0 ? child : -1;
}

}  // namespace

std::vector<std::string> GameEnvironment(const GameDataTree& tree, const GameRunSettings& settings) {
  std::vector<std::string> entries = settings.environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string inherited = *entry;
    // Control variables from an outer run never leak in; WQ_LOCK_DIR is dropped only when the game
    // gets a lock folder of its own.
    if (!inherited.starts_with("WQ_VIRTUAL_CLOCK=") && !inherited.starts_with("WQ_INPUT_SCRIPT=") &&
        !inherited.starts_with("WQ_CAPTURE_") && !inherited.starts_with("WQ_D3D9_FAILING_CALLS=") &&
        !inherited.starts_with("WQ_STOP_AT_OUTPUT=") &&
        !(settings.ownLockFolder && inherited.starts_with("WQ_LOCK_DIR=")) && !GivenInSettings(inherited, settings)) {
      entries.push_back(inherited);
    }
  }
  if (!settings.stopAtOutput.empty()) entries.push_back("WQ_STOP_AT_OUTPUT=" + settings.stopAtOutput);
  if (settings.virtualClock) entries.push_back("WQ_VIRTUAL_CLOCK=1");
  if (settings.softwareRenderer) entries.push_back("WQ_D3D9_FAILING_CALLS=CreateDevice");
  if (settings.ownLockFolder) entries.push_back("WQ_LOCK_DIR=" + tree.path().string());
  if (!settings.inputScript.empty()) {
    const auto script = tree.path() / "replay.txt";
    // The temporary stream is flushed and closed at the end of this statement, before the game can
    // read the script.
    std::ofstream(script) << settings.inputScript;
    entries.push_back("WQ_INPUT_SCRIPT=" + script.string());
  }
  if (!settings.captureFrames.empty()) {
    std::filesystem::create_directories(tree.path() / "captures");
    entries.push_back("WQ_CAPTURE_FRAMES=" + settings.captureFrames);
    entries.push_back("WQ_CAPTURE_DIR=" + (tree.path() / "captures").string());
  }
  // Bare names have already kept their inherited variable out, so erasing them leaves it unset:
  // {"DISPLAY"} drops "DISPLAY=:0" and then itself, while "DISPLAY=" stays as an empty value.
  std::erase_if(entries, [](const std::string& entry) { return entry.find('=') == std::string::npos; });
  return entries;
}

pid_t StartGame(const GameDataTree& tree, const GameRunSettings& settings) {
  std::vector<std::string> entries = GameEnvironment(tree, settings);
  std::vector<char*> envp;
  // envp points into entries, which must outlive the posix_spawn call below.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const std::string program = settings.executable.empty() ? wqbuild::kGameExecutablePath : settings.executable.string();
  const std::filesystem::path working = settings.workingFolder.empty() ? tree.path() : settings.workingFolder;
  const std::string errors = (tree.path() / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, working.c_str());
  if (settings.captureStderr) {
    // File actions run in the order added, so when stderrInto is also given its dup2 replaces this
    // file as stderr.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (settings.stderrClosed) posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
  if (settings.stderrInto >= 0) posix_spawn_file_actions_adddup2(&actions, settings.stderrInto, STDERR_FILENO);
  const pid_t child = StartAsACommand(program, &actions, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Null actions and the test's own environ: the game inherits the working folder, descriptors and
// environment unchanged.
pid_t StartGameAsACommand() { return StartAsACommand(wqbuild::kGameExecutablePath, nullptr, environ); }

int WaitForGame(pid_t child, std::chrono::seconds deadline, long* peakMemoryKb) {
  if (child <= 0) return -1;
  int status = 0;
  rusage usage{};
  const bool exited = wqtest::WaitForExit(child, status, deadline, &usage);
  // ru_maxrss is in kilobytes on Linux.
  if (peakMemoryKb != nullptr) *peakMemoryKb = usage.ru_maxrss;
  if (!exited) {
    kill(child, SIGKILL);
    // Reaping the killed child keeps it from staying a zombie.
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Looks without reaping, so that WaitForGame still gets the exit status.
bool GameRunning(pid_t game) {
  siginfo_t info{};
  // With WNOHANG and no exit yet, waitid returns 0 with si_pid 0; a stopped child still counts as
  // running, since WSTOPPED is not asked for.
  return waitid(P_PID, static_cast<id_t>(game), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool WaitForGameStop(pid_t game, std::chrono::seconds deadline) {
  siginfo_t info{};
  // Looks without reaping, as GameRunning does.
  const bool changed = wqtest::WaitUntil(
      [&] {
        // info is cleared on each poll, so a result from an earlier poll cannot pass for a new
        // state change.
        info = siginfo_t{};
        return waitid(P_PID, static_cast<id_t>(game), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == game;
      },
      deadline);
  // A game that exited before stopping reports CLD_EXITED and gives false.
  return changed && info.si_code == CLD_STOPPED;
}

std::string ReadStderr(const GameDataTree& tree) {
  // A missing stderr.txt gives an empty string.
  std::ifstream file(tree.path() / "stderr.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int RunGame(const GameDataTree& tree, const GameRunSettings& settings) {
  // A failed start gives -1, which WaitForGame returns without waiting.
  return WaitForGame(StartGame(tree, settings));
}

}  // namespace gametest
