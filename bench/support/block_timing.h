// Side-by-side timing in alternating blocks: our side and the peer's run
// one block each in turn, so that both see the same machine load. Each
// block's process CPU time (all threads) and wall time are kept per unit of
// work and printed as min, median and max with the ratio of the two sides.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace wqbench {

inline double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double ProcessCpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
// The calling thread's CPU time alone.
inline double ThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }
inline double WallSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

// Seconds per unit of each block, wall and process CPU.
struct Samples {
  std::vector<double> wall, cpu;
};

// Runs block() once, which does `units` units of work, and keeps its times
// per unit.
template <typename Block>
void TimeBlock(int units, Block block, Samples* samples) {
  const double wall = WallSeconds(), cpu = ProcessCpuSeconds();
  block();
  samples->wall.push_back((WallSeconds() - wall) / units);
  samples->cpu.push_back((ProcessCpuSeconds() - cpu) / units);
}

// One untimed block of each side first (caches, lazy set-up), then
// `blocks` blocks of each side in turn.
template <typename Ours, typename Peer>
void TimeInTurns(int units, int blocks, Ours ours, Peer peer, Samples* ourSamples, Samples* peerSamples) {
  Samples warmUp;
  TimeBlock(units, ours, &warmUp);
  TimeBlock(units, peer, &warmUp);
  for (int block = 0; block < blocks; ++block) {
    TimeBlock(units, ours, ourSamples);
    TimeBlock(units, peer, peerSamples);
  }
}

// The rounds the command line asks for (its one argument), else `fallback`;
// 0, with the usage told, when it asks for fewer than one.
inline int RoundsFromCommandLine(int argc, char** argv, int fallback) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : fallback;
  if (rounds >= 1) return rounds;
  std::fprintf(stderr, "usage: %s [rounds]\n", argv[0]);
  return 0;
}

struct Spread {
  double min, median, max;
};

inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// Times in milliseconds per `unit` of two sides that did the same work,
// and the medians' ratio, second over first.
inline void PrintBlockRatio(const char* what, const char* unit, const char* firstName, const Samples& first,
                            const char* secondName, const Samples& second) {
  const Spread firstWall = SpreadOf(first.wall), secondWall = SpreadOf(second.wall);
  const Spread firstCpu = SpreadOf(first.cpu), secondCpu = SpreadOf(second.cpu);
  std::printf("%-30s ms/%s min / median / max\n", what, unit);
  std::printf("  %-5s wall %6.3f / %6.3f / %6.3f   cpu %6.3f / %6.3f / %6.3f\n", firstName, firstWall.min * 1e3,
              firstWall.median * 1e3, firstWall.max * 1e3, firstCpu.min * 1e3, firstCpu.median * 1e3,
              firstCpu.max * 1e3);
  std::printf("  %-5s wall %6.3f / %6.3f / %6.3f   cpu %6.3f / %6.3f / %6.3f\n", secondName, secondWall.min * 1e3,
              secondWall.median * 1e3, secondWall.max * 1e3, secondCpu.min * 1e3, secondCpu.median * 1e3,
              secondCpu.max * 1e3);
  std::printf("  ratio %s / %s (median): wall %.2fx   cpu %.2fx\n", secondName, firstName,
              secondWall.median / firstWall.median, secondCpu.median / firstCpu.median);
}

// The same for our side against a peer: peer over ours.
inline void PrintBlockComparison(const char* what, const char* unit, const Samples& ours, const Samples& peer) {
  PrintBlockRatio(what, unit, "ours", ours, "peer", peer);
}

}  // namespace wqbench
