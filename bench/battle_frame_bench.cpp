// Stage 1's heaviest battle frame (see support/heaviest_battle.h) on the
// game's own data at the game's 882 x 820 screen: its logic and its
// drawing timed apart, and the whole scene step as the frame loop runs it,
// on the Direct3D device and on the software screen. Each renderer runs in
// a child process of its own, as the game's picture table lives as long as
// the process and outlives a library session. The state is put back before
// every timed frame, so all of them are the same frame.
//
// Beside them a user of pixman draws the same picture (support/
// pixman_battle.h): the same sprites, the same two lines of text, the frame
// presented to a window as the software screen presents its own. Drawing
// counts the draws, the present and the clear of the next frame on every
// side. The three sides run in alternating blocks of frames; per frame the
// summary prints wall time, the process's CPU time (all its threads, the
// OpenGL driver's included) and the CPU time of the drawing thread as min,
// median and max over the blocks, the ratios pixman / ours of the medians
// (above 1: we are faster), and the device's CPU over the software
// screen's.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <WqLib.h>

#include "assets/asset_loading.h"
#include "battle/bullet_pools.h"
#include "battle/hud.h"
#include "battle/player.h"
#include "bosses/boss_patterns.h"
#include "bosses/stage_loaders.h"
#include "build_paths.h"
#include "common/game_records.h"
#include "graphics/screen/graphics_start.h"
#include "scene_machine.h"
#include "screens/title_menu.h"
#include "support/block_timing.h"
#include "support/frame_bench.h"
#include "support/heaviest_battle.h"
#include "support/pixman_battle.h"

namespace {

constexpr int kBlocks = 7;
constexpr int kFramesPerBlock = 30;
constexpr int kWarmUpFrames = 10;

// ---- Clocks ----

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds spent, summed over a block's frames.
struct Cost {
  double wall = 0, process = 0, thread = 0;
};

// Runs `work`, adding its time to `cost` (when given).
template <typename Work>
void Time(Cost* cost, Work work) {
  const double wall = Seconds(CLOCK_MONOTONIC), process = Seconds(CLOCK_PROCESS_CPUTIME_ID),
               thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
  work();
  if (cost == nullptr) return;
  cost->wall += Seconds(CLOCK_MONOTONIC) - wall;
  cost->process += Seconds(CLOCK_PROCESS_CPUTIME_ID) - process;
  cost->thread += Seconds(CLOCK_THREAD_CPUTIME_ID) - thread;
}

struct SessionCosts {
  Cost logic, draw, whole;
};

// ---- The game on one renderer, in a child process ----

void PresentAndClear() {
  PresentScreen();
  ClearDrawTarget(nullptr);
}

bool StartSession(bool hardware) {
  if (chdir(wqbuild::kGameDataDir) != 0) return false;
  SetUseHardwareRenderer(hardware ? 1 : 0);
  SetWaitVSync(0);
  if (StartLibrary() != 0 || SelectDrawTarget(-2) != 0 || SetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, 60) != 0 ||
      IsDirect3DRendererInUse() != (hardware ? 1 : 0))
    return false;
  // What the title and stage 1's loading scene load.
  LoadTitle();
  ResetPlayer();
  LoadBullets();
  LoadStage1();
  LoadHud();
  LoadEffectGraphs();
  wqbench::SetUpHeaviestBattle();
  CircleSetup({0, 1});
  return true;
}

// `frames` frames, timed into `costs` when given.
void RunFrames(const wqbench::SavedBattle& saved, int frames, SessionCosts* costs) {
  for (int frame = 0; frame < frames; ++frame) {
    saved.Restore();
    Time(costs ? &costs->logic : nullptr, wqbench::RunBattleLogic);
    saved.Restore();
    Time(costs ? &costs->draw : nullptr, [] {
      wqbench::DrawBattle();
      PresentAndClear();
    });
    saved.Restore();
    Time(costs ? &costs->whole : nullptr, [] {
      RunScene();
      PresentAndClear();
    });
  }
}

// A renderer's session in a child process: it starts, warms up (the first
// frames load the glyphs and ready the shaders) and then runs one block of
// frames each time the parent asks, sending the block's costs back.
class SessionChild {
 public:
  explicit SessionChild(bool hardware) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    std::fflush(stdout);
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      close(fromChild[0]);
      _exit(Serve(hardware, toChild[0], fromChild[1]));
    }
    close(toChild[0]);
    close(fromChild[1]);
    commands_ = toChild[1];
    results_ = fromChild[0];
    if (pid_ < 0) return;
    char ready = 0;
    ready_ = read(results_, &ready, 1) == 1 && ready == 1;
  }
  SessionChild(const SessionChild&) = delete;
  SessionChild& operator=(const SessionChild&) = delete;
  ~SessionChild() {
    // The child's cue to end; closing is not enough, as a later child
    // holds a copy of this end too.
    if (commands_ >= 0) {
      const char end = 0;
      if (ready_) ready_ = write(commands_, &end, 1) == 1;
      close(commands_);
    }
    if (results_ >= 0) close(results_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  bool ready() const { return ready_; }

  // One block's costs; false when the child failed.
  bool RunBlock(SessionCosts* costs) {
    const char run = 1;
    ready_ = ready_ && write(commands_, &run, 1) == 1 && read(results_, costs, sizeof *costs) == sizeof *costs;
    return ready_;
  }

 private:
  static int Serve(bool hardware, int commands, int results) {
    const wqbench::ScratchFolder folder(hardware ? "wq_battle_frame_device" : "wq_battle_frame_software");
    const char ready = StartSession(hardware) ? 1 : 0;
    if (write(results, &ready, 1) != 1 || !ready) {
      EndLibrary();
      return 1;
    }
    const wqbench::SavedBattle saved;
    RunFrames(saved, kWarmUpFrames, nullptr);
    char command = 0;
    while (read(commands, &command, 1) == 1 && command == 1) {
      SessionCosts costs;
      RunFrames(saved, kFramesPerBlock, &costs);
      if (write(results, &costs, sizeof costs) != sizeof costs) break;
    }
    EndLibrary();
    return 0;
  }

  pid_t pid_ = -1;
  int commands_ = -1, results_ = -1;
  bool ready_ = false;
};

// ---- The summary ----

// Per-frame milliseconds of every block of one line of the summary.
struct Series {
  std::vector<double> wall, process, thread;
  void Add(const Cost& block) {
    wall.push_back(block.wall / kFramesPerBlock * 1e3);
    process.push_back(block.process / kFramesPerBlock * 1e3);
    thread.push_back(block.thread / kFramesPerBlock * 1e3);
  }
  bool empty() const { return wall.empty(); }
};

struct SessionSeries {
  Series logic, draw, whole;
  void Add(const SessionCosts& block) {
    logic.Add(block.logic);
    draw.Add(block.draw);
    whole.Add(block.whole);
  }
};

double Median(const std::vector<double>& values) { return wqbench::SpreadOf(values).median; }

void PrintLine(const char* label, const Series& series) {
  if (series.empty()) return;
  const auto spread = [](const std::vector<double>& values) {
    const wqbench::Spread s = wqbench::SpreadOf(values);
    char text[40];
    std::snprintf(text, sizeof text, "%6.2f /%6.2f /%6.2f", s.min, s.median, s.max);
    return std::string(text);
  };
  std::printf("  %-22s %s  %s  %s\n", label, spread(series.wall).c_str(), spread(series.process).c_str(),
              spread(series.thread).c_str());
}

void PrintSession(const char* renderer, bool ran, const SessionSeries& series) {
  if (!ran) {
    std::printf("  %s: the renderer did not start or failed\n", renderer);
    return;
  }
  const std::string prefix = std::string(renderer) + ", ";
  PrintLine((prefix + "logic").c_str(), series.logic);
  PrintLine((prefix + "drawing").c_str(), series.draw);
  PrintLine((prefix + "whole frame").c_str(), series.whole);
}

void PrintRatio(const char* label, const Series& ours, const Series& pixman) {
  std::printf("  %-30s wall %5.2fx  CPU %5.2fx (process)\n", label, Median(pixman.wall) / Median(ours.wall),
              Median(pixman.process) / Median(ours.process));
}

}  // namespace

int main() {
  SessionChild device(true), software(false);
  if (chdir(wqbuild::kGameDataDir) != 0) return 1;
  const std::unique_ptr<wqbench::PixmanBattle> pixman = wqbench::PixmanBattle::Create();
  if (pixman == nullptr) {
    std::printf("pixman: the pictures, the glyphs or the window did not load\n");
    return 1;
  }
  for (int frame = 0; frame < kWarmUpFrames; ++frame) pixman->DrawFrame();

  SessionSeries deviceSeries, softwareSeries;
  Series pixmanSeries;
  for (int block = 0; block < kBlocks; ++block) {
    SessionCosts costs;
    if (device.ready() && device.RunBlock(&costs)) deviceSeries.Add(costs);
    if (software.ready() && software.RunBlock(&costs)) softwareSeries.Add(costs);
    Cost pixmanCost;
    for (int frame = 0; frame < kFramesPerBlock; ++frame) Time(&pixmanCost, [&] { pixman->DrawFrame(); });
    pixmanSeries.Add(pixmanCost);
  }

  std::printf(
      "\nStage 1's heaviest battle frame at %d x %d: 4 x %d enemy bullets, 2 x %d shots, 2 circles, %d explosions,\n"
      "HUD, text and background; %d interleaved blocks of %d frames, each frame put back to the same state;\n"
      "ms per frame, min / median / max over the blocks:\n"
      "  %-22s %-22s  %-22s  %-22s\n",
      SCREEN_WIDTH, SCREEN_HEIGHT, ENEMY_POOL_SIZE, SHOT_POOL_SIZE, EXPLOSION_COUNT, kBlocks, kFramesPerBlock, "",
      "wall", "process CPU", "thread CPU");
  PrintSession("device", device.ready(), deviceSeries);
  PrintSession("software", software.ready(), softwareSeries);
  PrintLine("pixman drawing", pixmanSeries);
  std::printf("ratios of the medians, pixman / ours (above 1: we are faster):\n");
  if (device.ready()) PrintRatio("pixman / device drawing", deviceSeries.draw, pixmanSeries);
  if (software.ready()) PrintRatio("pixman / software drawing", softwareSeries.draw, pixmanSeries);
  if (device.ready() && software.ready()) {
    std::printf("  device / software drawing, process CPU (median): %.2fx (aim at most 1.50x)\n",
                Median(deviceSeries.draw.process) / Median(softwareSeries.draw.process));
  }
  return device.ready() && software.ready() ? 0 : 1;
}
