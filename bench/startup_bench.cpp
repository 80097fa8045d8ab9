// Start-up: the real game, from exec to its first presented title frame,
// against a bare SDL2 + OpenGL program that opens a window and presents one
// frame. Both run as child processes, one after the other in alternating
// order, on the same display.
//
// The game runs in a folder of its own that links to the build's data, with
// WQ_EXIT_AT_FIRST_PICTURE set: the platform ends it at the first present of
// a frame that something was drawn into, which is the title (every earlier
// present shows a cleared back buffer). Its sound goes to the platform's
// silent device unless WQ_SOUND_DEVICE says otherwise, so that the sound
// start and the music decode happen as they do with a sound card. Wall time
// runs from the spawn to the child's line on stderr; CPU time is the child's
// (all its threads), from wait4.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/block_timing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kPresentedLine[] = "first picture presented\n";
constexpr int kDefaultRounds = 7;

// A folder the game starts in: its data by symbolic links, its log and
// second-instance lock beside them.
class GameFolder {
 public:
  GameFolder() : path_(fs::temp_directory_path() / ("wq-startup-bench-" + std::to_string(getpid()))) {
    fs::create_directories(path_ / "lock");
    for (const char* name : {"Pict", "Sound"})
      fs::create_directory_symlink(fs::path(wqbuild::kGameDataDir) / name, path_ / name);
  }
  ~GameFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> ChildEnvironment(const GameFolder& folder) {
  std::vector<std::string> entries{"WQ_EXIT_AT_FIRST_PICTURE=1", "WQ_LOCK_DIR=" + (folder.path() / "lock").string()};
  if (std::getenv("WQ_SOUND_DEVICE") == nullptr) entries.emplace_back("WQ_SOUND_DEVICE=silent");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string inherited = *entry;
    // Replays and captures would change what the game does.
    if (inherited.starts_with("WQ_VIRTUAL_CLOCK=") || inherited.starts_with("WQ_INPUT_SCRIPT=") ||
        inherited.starts_with("WQ_CAPTURE_") || inherited.starts_with("WQ_LOCK_DIR=") ||
        inherited.starts_with("WQ_EXIT_AT_FIRST_PICTURE=")) {
      continue;
    }
    entries.push_back(inherited);
  }
  return entries;
}

// Starts `program` in `folder`, reads its stderr until the presented line
// (the game also copies its log there) and waits for it: false when it
// ended without the line or with a failure.
bool TimeOneStart(const std::string& program, const fs::path& folder, std::vector<std::string> environment,
                  wqbench::Samples* samples) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string argv0 = program;
  char* argv[] = {argv0.data(), nullptr};

  const double start = wqbench::WallSeconds();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return false;
  }
  std::string errors;
  double presented = 0;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    errors.append(buffer, static_cast<std::size_t>(got));
    if (presented == 0 && errors.find(kPresentedLine) != std::string::npos) presented = wqbench::WallSeconds();
  }
  close(pipe_ends[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (presented == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not present a first picture (status %d)\n", program.c_str(), status);
    return false;
  }
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
  samples->wall.push_back(presented - start);
  samples->cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = wqbench::RoundsFromCommandLine(argc, argv, kDefaultRounds);
  if (rounds == 0) return 2;
  const GameFolder folder;
  const std::vector<std::string> environment = ChildEnvironment(folder);
  wqbench::Samples game, bare;
  // One start of each first, unmeasured, so that both find the files and
  // libraries in the page cache.
  wqbench::Samples warmUp;
  if (!TimeOneStart(wqbuild::kGameExecutablePath, folder.path(), environment, &warmUp) ||
      !TimeOneStart(wqbuild::kBareGlWindowPath, folder.path(), environment, &warmUp)) {
    return 1;
  }
  for (int round = 0; round < rounds; ++round) {
    const bool gameFirst = round % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool runGame = (side == 0) == gameFirst;
      if (!TimeOneStart(runGame ? wqbuild::kGameExecutablePath : wqbuild::kBareGlWindowPath, folder.path(), environment,
                        runGame ? &game : &bare)) {
        return 1;
      }
    }
  }
  std::printf(
      "Exec to first presented frame, %d starts each, alternating (ours: the game to its title;\n"
      "peer: a bare SDL2 + OpenGL window presenting once); CPU of the child, all threads:\n",
      rounds);
  wqbench::PrintBlockComparison("start-up", "start", game, bare);
  const double wallTimes = wqbench::SpreadOf(game.wall).median / wqbench::SpreadOf(bare.wall).median;
  const double cpuTimes = wqbench::SpreadOf(game.cpu).median / wqbench::SpreadOf(bare.cpu).median;
  std::printf("  the game takes %.2fx the bare program's wall time and %.2fx its CPU time (median); goal: 3x\n",
              wallTimes, cpuTimes);
  return 0;
}
