// The game's resident memory, beside a minimal SDL2 + OpenGL program.
// The real game executable runs on the virtual clock with the silent sound
// device, driven by an input script into stage 1's battle (the player
// standing under the boss's fire), and its VmRSS and VmHWM are read from
// /proc as soon as two captured frames appear: the title, and the battle
// (the heaviest frame the battle benchmarks take). The baseline,
// bench_bare_gl_window, opens a window with an OpenGL 3.3 core context, as
// the platform does, and presents. Each run starts everything afresh in a private folder; the
// runs give min / median / max.
//
//   bench_game_memory_bench [--runs N] [--game PATH]
//
// PATH defaults to the build's game; the data comes from the build's data
// folder. Needs a display (xvfb-run).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "support/block_timing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The replay tests' way into stage 1's battle, five seconds later: the
// title's cursor goes down and back up, Enter starts the game and reads
// stage 1's dialogue, and Alt+F4 closes the window while the player stands
// under the boss's fire. Script frames are 1/60 s of the virtual clock;
// captured frames count presented frames, which the title's set-up and the
// battle's first pause leave behind the clock.
constexpr int kLater = 300;
constexpr int kTitleFrame = 200;             // presented: the title, cursor on start
constexpr int kBattleFrame = 1100 + kLater;  // presented: the boss's rings and falling stream
std::string InputScript() {
  const auto at = [](int frame) { return std::to_string(frame + kLater); };
  std::string script = at(60) + " DOWN\n" + at(70) + "\n" + at(80) + " UP\n" + at(90) + "\n";
  for (int frame = 100; frame <= 1000; frame += 64) script += at(frame) + " RETURN\n" + at(frame + 10) + "\n";
  return script + at(1300) + " MENU F4\n" + at(1310) + "\n";
}

constexpr auto kGameDeadline = std::chrono::seconds(300);

struct Memory {
  double rssMb = 0, hwmMb = 0;
};

// VmRSS and VmHWM of a live process, in MB.
Memory ReadMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  Memory memory;
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string name;
    double kb = 0;
    fields >> name >> kb;
    if (name == "VmRSS:") memory.rssMb = kb / 1024;
    if (name == "VmHWM:") memory.hwmMb = kb / 1024;
  }
  return memory;
}

// A private folder, removed with everything in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern = (fs::temp_directory_path() / "wq_game_memory_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> environment = extraEnvironment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Waits until `done` holds, polling briefly; false at the deadline or when
// the process has exited.
template <typename Condition>
bool WaitFor(pid_t pid, Condition done, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Waits for the process to end, killing it at the deadline. WaitFor may
// have reaped it already.
void Reap(pid_t pid, std::chrono::seconds deadline) {
  int status = 0;
  const auto ended = [pid, &status] { return waitpid(pid, &status, WNOHANG) != 0; };
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!ended()) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

struct GameMemory {
  Memory title, battle;
  bool ok = false;
};

std::string CapturedFrame(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  return name;
}

GameMemory MeasureGame(const fs::path& game, const fs::path& data) {
  GameMemory result;
  PrivateFolder folder;
  if (folder.path().empty()) return result;
  // The game finds its data in its working folder and writes its log there.
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    if (entry.path().filename() != "Log.txt") fs::create_symlink(entry.path(), folder.path() / entry.path().filename());
  }
  const fs::path script = folder.path() / "keys.txt";
  std::ofstream(script) << InputScript();
  const fs::path captures = folder.path() / "captures";
  const std::string previous = fs::current_path();
  fs::current_path(folder.path());
  const pid_t pid =
      Spawn({game.string()}, {"WQ_VIRTUAL_CLOCK=1", "WQ_SOUND_DEVICE=silent", "WQ_LOCK_DIR=" + folder.path().string(),
                              "WQ_INPUT_SCRIPT=" + script.string(),
                              "WQ_CAPTURE_FRAMES=" + std::to_string(kTitleFrame) + "," + std::to_string(kBattleFrame),
                              "WQ_CAPTURE_DIR=" + captures.string()});
  fs::current_path(previous);
  if (pid == -1) return result;
  // A frame's capture is written when it is presented: the game stands on
  // that frame's screen for many frames more.
  const auto captured = [&](int frame) { return [&, frame] { return fs::exists(captures / CapturedFrame(frame)); }; };
  if (WaitFor(pid, captured(kTitleFrame), kGameDeadline)) {
    result.title = ReadMemory(pid);
    if (WaitFor(pid, captured(kBattleFrame), kGameDeadline)) {
      result.battle = ReadMemory(pid);
      result.ok = true;
    }
  }
  if (!result.ok) {
    std::fprintf(stderr, "captures so far:");
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(captures, ignored))
      std::fprintf(stderr, " %s", entry.path().filename().c_str());
    std::fprintf(stderr, "\n");
  }
  Reap(pid, kGameDeadline);
  return result;
}

Memory MeasureBaseline() {
  PrivateFolder folder;
  const fs::path ready = folder.path() / "ready";
  const std::string command = wqbuild::kBareGlWindowPath;
  // The child's stdout goes to a file, so that "ready" can be polled.
  const pid_t pid = [&] {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(command.c_str()), const_cast<char*>("--keep-presenting"), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, command.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
  }();
  Memory memory;
  if (pid == -1) return memory;
  if (WaitFor(
          pid, [&] { return fs::exists(ready) && fs::file_size(ready) > 0; }, std::chrono::seconds(60))) {
    memory = ReadMemory(pid);
  }
  kill(pid, SIGTERM);
  Reap(pid, std::chrono::seconds(10));
  return memory;
}

void PrintLine(const char* what, const std::vector<Memory>& runs) {
  std::vector<double> rss, hwm;
  for (const Memory& run : runs) {
    rss.push_back(run.rssMb);
    hwm.push_back(run.hwmMb);
  }
  const wqbench::Spread r = wqbench::SpreadOf(rss), h = wqbench::SpreadOf(hwm);
  std::printf("  %-28s VmRSS %6.1f / %6.1f / %6.1f   VmHWM %6.1f / %6.1f / %6.1f\n", what, r.min, r.median, r.max,
              h.min, h.median, h.max);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path game = wqbuild::kGameExecutablePath;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--game") game = fs::absolute(argv[i + 1]);
  }
  const fs::path data = wqbuild::kGameDataDir;
  if (!fs::exists(game) || !fs::exists(data)) {
    std::fprintf(stderr, "needs %s and %s\n", game.c_str(), data.c_str());
    return 1;
  }
  std::vector<Memory> baseline, title, battle;
  // Interleaved, so that both see the same machine.
  for (int run = 0; run < runs; ++run) {
    baseline.push_back(MeasureBaseline());
    const GameMemory measured = MeasureGame(game, data);
    if (!measured.ok) {
      std::fprintf(stderr, "run %d: the game did not reach both frames\n", run + 1);
      return 1;
    }
    title.push_back(measured.title);
    battle.push_back(measured.battle);
  }
  std::printf("Resident memory in MB over %d runs, min / median / max (%s):\n", runs, game.c_str());
  PrintLine("SDL2 + GL window (baseline)", baseline);
  PrintLine("game at the title", title);
  PrintLine("game in stage 1's battle", battle);
  return 0;
}
