// What the whole-frame benchmarks share: the process CPU clock and its
// per-frame counter, a scratch folder for the library's log and lock, and
// graphs made from a pixel function.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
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
    WqControlSetSingleCopyLockFolder(path.c_str());
    SetLogFolder(("C:" + path.string()).c_str());
    ChangeWindowMode(1);
  }
};

// A graph of width x height whose pixel (x, y) is pixel(x, y) as
// 0xAARRGGBB: with its alpha, or (withAlpha false) opaque, its black the
// transparent colour; the handle or -1.
inline int MakeGraphOfPixels(int width, int height, std::uint32_t (*pixel)(int, int), bool withAlpha) {
  BaseImage image{};
  if ((withAlpha ? CreateArgbBaseImage(width, height, &image) : CreateXrgbBaseImage(width, height, &image)) != 0)
    return -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      SetBaseImagePixel(&image, x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, withAlpha ? p >> 24 : 255);
    }
  }
  const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
  ReleaseBaseImage(&image);
  return graph;
}

inline int MakeArgbGraph(int width, int height, std::uint32_t (*pixel)(int, int)) {
  return MakeGraphOfPixels(width, height, pixel, true);
}

}  // namespace wqbench
