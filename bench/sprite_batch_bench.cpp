// Sprite throughput: N 16 x 16 alpha sprites a frame at scattered places
// on a window of the game's size, drawn three ways, each presenting every
// frame without waiting for the vertical blank:
//   - the framework: StartLibrary with a window, one alpha graph, DrawGraph
//     for every sprite, PresentScreen;
//   - SDL's renderer on its OpenGL driver with command batching on
//     (SDL_RenderCopy for every sprite, SDL_RenderPresent), the peer;
//   - the bare platform device: the same quads written into batches of the
//     framework's batch size, one DrawPrimitiveUP each, Present; this shows
//     what the framework adds over the device it drives. It has no depth
//     buffer, while the framework's device has one (cleared with the
//     target), which keeps the software OpenGL off its linear fast path.
// Each is run in two blend modes: the framework's default one (the graph's
// alpha still blends) and its ALPHA mode at half opacity, the peers drawing
// the same pixels (SDL's alpha modulation, the bare device's diffuse alpha).
// Every run of a side is a process of its own (the benchmark starts itself
// again with "--side"), so that no side inherits another's GL context or
// driver state; the runs of the three sides take turns, round after round,
// so that all see the same machine load. A run readies its shaders and
// buffers in untimed frames, then times its frames by wall clock, by the
// process CPU clock, which counts every thread (the software OpenGL
// rasterises on threads of its own), and by the main thread's CPU clock.
// The summary prints, for each blend mode and sprite count, min / median /
// max per frame of every side and the ratios of the medians (above 1: the
// framework is faster); then, for each side, what each added sprite costs
// between one count and the next, and how the cost from 8,000 to 16,000
// compares with that from 2,000 to 8,000 (1: linear).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "WqLib.h"
#include "graphics/screen/graphics_start.h"
#include "platform/d3d9.h"
#include "platform/windows.h"
#include "support/bare_device.h"
#include "support/block_timing.h"
#include "support/frame_bench.h"
#include "support/game_screen.h"

namespace {

using wqbench::kScreenHeight;
using wqbench::kScreenWidth;
constexpr int kSprite = 16;
constexpr int kWarmUpFrames = 10;
constexpr int kDefaultRounds = 5;
// As many sprites as one batch of the framework holds (2,340 vertices of
// 28 bytes, a quad being six of them, flushed before the batch is full).
constexpr int kSpritesPerBatch = 389;

struct SpriteCount {
  int sprites;
  int frames;  // timed frames of one run
};
constexpr SpriteCount kCounts[] = {{500, 400}, {2000, 200}, {8000, 80}, {16000, 40}};

// A blend mode of the comparison: what the framework is asked for, and the
// opacity that scales the sprites' alpha for the peers to draw the same.
struct BlendCase {
  const char* name;  // as given after --side
  const char* label;
  int mode, param;  // SetBlendMode's; 0, 0 is the library's start state
  int opacity;      // 0..255
};
constexpr BlendCase kBlends[] = {{"default", "default blend mode", 0, 0, 255},
                                 {"alpha", "ALPHA blend mode at 128", 1, 128, 128}};

const BlendCase* FindBlend(const char* name) {
  for (const BlendCase& blend : kBlends) {
    if (std::strcmp(name, blend.name) == 0) return &blend;
  }
  return nullptr;
}

struct SpritePlace {
  int x, y;
};

std::vector<SpritePlace> Places(int count) {
  std::mt19937 random(7);
  std::vector<SpritePlace> places(static_cast<std::size_t>(count));
  for (SpritePlace& place : places) {
    place.x = static_cast<int>(random() % (kScreenWidth - kSprite));
    place.y = static_cast<int>(random() % (kScreenHeight - kSprite));
  }
  return places;
}

// A round sprite whose edge fades out, as 0xAARRGGBB.
std::uint32_t SpriteTexel(int x, int y) {
  const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1, distance = dx * dx + dy * dy;
  const std::uint32_t alpha = distance >= kSprite * kSprite ? 0 : 255 - distance * 255 / (kSprite * kSprite);
  return alpha << 24 | 0xFFC040u;
}

std::vector<std::uint32_t> SpriteTexels() {
  std::vector<std::uint32_t> texels(kSprite * kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) texels[y * kSprite + x] = SpriteTexel(x, y);
  return texels;
}

// Draws the untimed frames, then the timed ones, and prints the wall,
// process CPU and main thread CPU seconds a timed frame for the parent to
// read.
int TimeFrames(int frames, const std::function<void()>& drawFrame) {
  for (int i = 0; i < kWarmUpFrames; ++i) drawFrame();
  const double wall = wqbench::WallSeconds(), cpu = wqbench::ProcessCpuSeconds(), mainCpu = wqbench::ThreadCpuSeconds();
  for (int i = 0; i < frames; ++i) drawFrame();
  std::printf("%.9f %.9f %.9f\n", (wqbench::WallSeconds() - wall) / frames,
              (wqbench::ProcessCpuSeconds() - cpu) / frames, (wqbench::ThreadCpuSeconds() - mainCpu) / frames);
  return 0;
}

// ---- The three sides, each the whole of a child process ----

int FrameworkSprites(const BlendCase& blend, int sprites, int frames) {
  static wqbench::ScratchFolder folder("wq_sprite_batch_bench");
  SetUseHardwareRenderer(1);
  SetWaitVSync(0);
  if (StartLibrary() != 0 || SelectDrawTarget(-2) != 0 || SetScreenMode(kScreenWidth, kScreenHeight, 32, 60) != 0 ||
      IsDirect3DRendererInUse() != 1)
    return EndLibrary(), 1;
  const int graph = wqbench::MakeArgbGraph(kSprite, kSprite, SpriteTexel);
  SetBlendMode(blend.mode, blend.param);
  const std::vector<SpritePlace> places = Places(sprites);
  const int result = TimeFrames(frames, [&] {
    ClearDrawTarget(nullptr);
    for (const SpritePlace& place : places) DrawGraph(place.x, place.y, graph, 1);
    PresentScreen();
  });
  EndLibrary();
  return result;
}

int SdlSprites(const BlendCase& blend, int sprites, int frames) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Naming a driver switches SDL's command batching off; ask for it back.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_Window* window = SDL_CreateWindow("sprites", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) return 1;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
  const std::vector<std::uint32_t> texels = SpriteTexels();
  SDL_UpdateTexture(texture, nullptr, texels.data(), kSprite * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(blend.opacity));
  const std::vector<SpritePlace> places = Places(sprites);
  const int result = TimeFrames(frames, [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0xFF);
    SDL_RenderClear(renderer);
    for (const SpritePlace& place : places) {
      const SDL_Rect dest{place.x, place.y, kSprite, kSprite};
      SDL_RenderCopy(renderer, texture, nullptr, &dest);
    }
    SDL_RenderPresent(renderer);
  });
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return result;
}

struct Vertex {
  float x, y, z, rhw;
  D_D3DCOLOR diffuse;
  float u, v;
};

int BareDeviceSprites(const BlendCase& blend, int sprites, int frames) {
  wqbench::BareDevice bare =
      wqbench::CreateBareDevice("WqSpriteBench", kScreenWidth, kScreenHeight, D_D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  D_IDirect3DDevice9* device = bare.device;
  if (device == nullptr) return wqbench::ReleaseBareDevice(&bare), 1;
  D_IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(kSprite, kSprite, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, &texture, nullptr);
  D_D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  const std::vector<std::uint32_t> texels = SpriteTexels();
  for (int row = 0; row < kSprite; ++row) {
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch, texels.data() + row * kSprite,
                kSprite * 4);
  }
  texture->UnlockRect(0);
  device->SetTexture(0, texture);
  device->SetFVF(D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1);
  device->SetRenderState(D_D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  device->SetRenderState(D_D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D_D3DRS_SRCBLEND, D_D3DBLEND_SRCALPHA);
  device->SetRenderState(D_D3DRS_DESTBLEND, D_D3DBLEND_INVSRCALPHA);
  // Below full opacity the texture's alpha is scaled by the diffuse one.
  if (blend.opacity < 255) device->SetTextureStageState(0, D_D3DTSS_ALPHAOP, D_D3DTOP_MODULATE);
  const D_D3DCOLOR diffuse = static_cast<D_D3DCOLOR>(blend.opacity) << 24 | 0xFFFFFFu;
  const std::vector<SpritePlace> places = Places(sprites);
  std::vector<Vertex> vertices(static_cast<std::size_t>(sprites) * 6);
  const int result = TimeFrames(frames, [&] {
    // The vertices are written every frame, as a game's sprites move.
    Vertex* vertex = vertices.data();
    for (const SpritePlace& place : places) {
      const float left = static_cast<float>(place.x) - 0.5f, top = static_cast<float>(place.y) - 0.5f;
      const float right = left + kSprite, bottom = top + kSprite;
      vertex[0] = {left, top, 0.2f, 1.0f, diffuse, 0.0f, 0.0f};
      vertex[1] = {right, top, 0.2f, 1.0f, diffuse, 1.0f, 0.0f};
      vertex[2] = {left, bottom, 0.2f, 1.0f, diffuse, 0.0f, 1.0f};
      vertex[3] = {right, bottom, 0.2f, 1.0f, diffuse, 1.0f, 1.0f};
      vertex[4] = vertex[2];
      vertex[5] = vertex[1];
      vertex += 6;
    }
    device->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    for (int first = 0; first < sprites; first += kSpritesPerBatch) {
      const int count = std::min(kSpritesPerBatch, sprites - first);
      device->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, static_cast<UINT>(count * 2), &vertices[first * 6], sizeof(Vertex));
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  });
  device->SetTexture(0, nullptr);
  texture->Release();
  wqbench::ReleaseBareDevice(&bare);
  return result;
}

// ---- The parent: runs the sides in turn and prints the summary ----

struct Side {
  const char* name;   // as given after --side
  const char* label;  // in the summary
  int (*run)(const BlendCase& blend, int sprites, int frames);
};
constexpr Side kSides[] = {{"framework", "DrawGraph", FrameworkSprites},
                           {"sdl", "SDL renderer", SdlSprites},
                           {"bare", "bare device", BareDeviceSprites}};
constexpr int kSideCount = static_cast<int>(std::size(kSides));
constexpr int kCountCount = static_cast<int>(std::size(kCounts));

// Seconds a frame of every run of one side at one count.
struct RunTimes {
  std::vector<double> wall, cpu, main;
};
struct Clock {
  const char* name;
  std::vector<double> RunTimes::*seconds;
};
constexpr Clock kClocks[] = {{"wall", &RunTimes::wall}, {"cpu", &RunTimes::cpu}, {"main", &RunTimes::main}};

double Median(const RunTimes& times, const Clock& clock) { return wqbench::SpreadOf(times.*clock.seconds).median; }

// One run of a side in a child process, its per-frame times added to
// `times`; false when the child failed.
bool RunChild(const std::string& self, const Side& side, const BlendCase& blend, const SpriteCount& count,
              RunTimes* times) {
  const std::string command = "'" + self + "' --side " + side.name + " " + blend.name + " " +
                              std::to_string(count.sprites) + " " + std::to_string(count.frames) + " 2>/dev/null";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  double wall = 0, cpu = 0, mainCpu = 0;
  char line[256];
  bool read = false;
  while (std::fgets(line, sizeof line, child) != nullptr)
    read = read || std::sscanf(line, "%lf %lf %lf", &wall, &cpu, &mainCpu) == 3;
  if (pclose(child) != 0 || !read) return false;
  times->wall.push_back(wall);
  times->cpu.push_back(cpu);
  times->main.push_back(mainCpu);
  return true;
}

void PrintSide(const char* label, const RunTimes& times) {
  std::printf("  %-13s", label);
  for (const Clock& clock : kClocks) {
    const wqbench::Spread spread = wqbench::SpreadOf(times.*clock.seconds);
    std::printf("  %s %7.3f / %7.3f / %7.3f", clock.name, spread.min * 1e3, spread.median * 1e3, spread.max * 1e3);
  }
  std::printf("\n");
}

void PrintRatio(const char* label, const RunTimes& ours, const RunTimes& other) {
  std::printf("  %-27s", label);
  for (const Clock& clock : kClocks) std::printf("  %s %5.2fx", clock.name, Median(other, clock) / Median(ours, clock));
  std::printf("\n");
}

// Microseconds each sprite adds from one count to the next, by the medians;
// the last column is the last step's cost over the one before (1: linear).
void PrintAddedCosts(const RunTimes (&times)[kCountCount][kSideCount]) {
  std::printf("\n  us per added sprite (medians)");
  for (int i = 1; i < kCountCount; ++i) std::printf("  %5d-%-5d", kCounts[i - 1].sprites, kCounts[i].sprites);
  std::printf("  last / before\n");
  for (int side = 0; side < kSideCount; ++side) {
    for (const Clock& clock : kClocks) {
      std::printf("  %-13s %-15s", &clock == kClocks ? kSides[side].label : "", clock.name);
      double cost[kCountCount] = {};
      for (int i = 1; i < kCountCount; ++i) {
        cost[i] = (Median(times[i][side], clock) - Median(times[i - 1][side], clock)) /
                  (kCounts[i].sprites - kCounts[i - 1].sprites) * 1e6;
        std::printf("  %11.3f", cost[i]);
      }
      std::printf("  %8.2f\n", cost[kCountCount - 1] / cost[kCountCount - 2]);
    }
  }
}

int RunAll(const std::string& self, int rounds) {
  std::printf("%d x %d window, %d x %d alpha sprites, %d runs a side, each its own process, in turn\n", kScreenWidth,
              kScreenHeight, kSprite, kSprite, rounds);
  std::printf("ms/frame min / median / max: wall clock, CPU of all threads, CPU of the main thread\n");
  for (const BlendCase& blend : kBlends) {
    std::printf("\n==== %s\n", blend.label);
    RunTimes times[kCountCount][kSideCount];
    for (int c = 0; c < kCountCount; ++c) {
      const SpriteCount& count = kCounts[c];
      for (int round = 0; round < rounds; ++round) {
        // Each round starts with the next side, so that no side always
        // follows the same one.
        for (int i = 0; i < kSideCount; ++i) {
          const int side = (round + i) % kSideCount;
          if (!RunChild(self, kSides[side], blend, count, &times[c][side])) {
            std::fprintf(stderr, "the %s run failed\n", kSides[side].name);
            return 1;
          }
        }
      }
      std::printf("\n%d sprites a frame, %d frames a run\n", count.sprites, count.frames);
      for (int side = 0; side < kSideCount; ++side) PrintSide(kSides[side].label, times[c][side]);
      PrintRatio("SDL / DrawGraph (median):", times[c][0], times[c][1]);
      PrintRatio("bare / DrawGraph (median):", times[c][0], times[c][2]);
      std::fflush(stdout);
    }
    PrintAddedCosts(times);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

// bench_sprite_batch_bench [rounds]: the whole comparison.
// bench_sprite_batch_bench --side NAME BLEND SPRITES FRAMES: one run of one
// side in one blend mode.
int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--side") == 0) {
    const BlendCase* blend = FindBlend(argv[3]);
    for (const Side& side : kSides) {
      if (blend && std::strcmp(argv[2], side.name) == 0)
        return side.run(*blend, std::atoi(argv[4]), std::atoi(argv[5]));
    }
    return 1;
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
  return RunAll(std::filesystem::read_symlink("/proc/self/exe").string(), rounds);
}
