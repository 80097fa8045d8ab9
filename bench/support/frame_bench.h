// What the whole-frame benchmarks share: the process CPU clock and its
// per-frame counter, and a scratch folder for the library's log and lock.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "WqLib.h"
#include "platform/control/control.h"
#include "support/block_timing.h"

namespace wqbench {

// The process CPU time a frame since cpuStart, as the counter process_cpu_s.
inline void SetCpuCounter(benchmark::State& state, double cpuStart) {
  state.counters["process_cpu_s"] =
      benchmark::Counter((ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations()));
}

// A temporary folder for the log and the lock; window mode.
struct ScratchFolder {
  std::filesystem::path path;
  explicit ScratchFolder(const char* name) : path(std::filesystem::temp_directory_path() / name) {
    std::filesystem::create_directories(path);
    WqControlSetLockFolder(path.c_str());
    SetLogFolder(("C:" + path.string()).c_str());
    ChangeWindowMode(1);
  }
};

}  // namespace wqbench
