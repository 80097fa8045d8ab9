// What a blend graph costs the software screen: the same draws through the
// public calls, timed with a screen-sized blend graph (border 128, range 64)
// and without one, in alternating blocks. The workloads: 1,000 sprites of
// 16 x 16 and 100 graphs of 256 x 256, round with alpha fading to their
// rims, the same again in squares of 8 x 8, half at alpha 0x80 and half
// opaque, and again with alpha alternating pixel by pixel between 0x80 and
// opaque (as the edges of drawn sprites do), drawn transparent in mode 0;
// 2,000 keyed sprites of 16 x 16 in alpha blending at 128; the sprites
// turned and stretched; and 100 opaque graphs of 256 x 256 copied whole in
// mode 0, whose draws without a blend graph copy rows. Each block's process
// CPU (all threads) and wall time per frame are printed as min, median and
// max, with the ratio with / without.
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "WqLib.h"
#include "graphics/screen/graphics_start.h"
#include "support/block_timing.h"
#include "support/frame_bench.h"
#include "support/game_screen.h"

namespace {

using wqbench::kScreenHeight;
using wqbench::kScreenWidth;
constexpr int kBlocks = 15;
constexpr int kBorderParam = 128, kBorderRange = 64;

enum class Kind { kAt, kTurned, kStretched };

struct Workload {
  const char* name;
  Kind kind;
  int size;
  std::uint32_t (*pixel)(int, int);
  int count;
  bool alpha;  // the graph has alpha; else it is opaque with black keyed
  int trans;
  int mode, param;
  int framesPerBlock;
};

// A round sprite fading at its rim: in its alpha, or keyed (black outside).
std::uint32_t RoundPixel(int x, int y, int size) {
  const int dx = 2 * x - size + 1, dy = 2 * y - size + 1, d = dx * dx + dy * dy;
  if (d >= size * size) return 0;
  const auto alpha = static_cast<std::uint32_t>(255 - d * 255 / (size * size));
  return alpha << 24 | 0x60C0F0u;
}
std::uint32_t SpritePixel(int x, int y) { return RoundPixel(x, y, 16); }
std::uint32_t LargePixel(int x, int y) { return RoundPixel(x, y, 256); }
// Squares of 8 x 8, by turns at alpha 0x80 and opaque: groups of pixels
// that draw without a blend graph either by one mix or by a plain store.
std::uint32_t HalfPixel(int x, int y) { return ((x / 8 + y / 8) % 2 != 0 ? 0x80000000u : 0xFF000000u) | 0x60C0F0u; }
// Alpha 0x80 and opaque by turns, pixel by pixel: no group of pixels is of
// one kind.
std::uint32_t AlternatePixel(int x, int y) { return ((x + y) % 2 != 0 ? 0x80000000u : 0xFF000000u) | 0x60C0F0u; }
std::uint32_t SquarePixel(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x40u;
}
// Weights of every value, so that every part of the border's ramp is read:
// a graph is weighed by the blend graph's pixels under its own (from the
// top-left corner), so every 16 x 16 square holds each value once, a row
// of 16 at a time: the border's outside, ramp and inside as whole rows.
std::uint32_t BlendPixel(int x, int y) { return static_cast<std::uint32_t>((x + y * 16) & 0xFF) << 24 | 0xFFFFFFu; }

struct Place {
  int x, y;
};

std::vector<Place> Places(const Workload& work) {
  std::mt19937 random(7);
  std::vector<Place> places(static_cast<std::size_t>(work.count));
  for (Place& p : places) {
    p.x = static_cast<int>(random() % static_cast<unsigned>(kScreenWidth - work.size));
    p.y = static_cast<int>(random() % static_cast<unsigned>(kScreenHeight - work.size));
  }
  return places;
}

// The graph at the place: as it is, turned by 0.3 about its centre, or
// stretched to half as large again.
void Draw(const Workload& work, const Place& p, int graph) {
  const int size = work.size;
  if (work.kind == Kind::kTurned) DrawGraphRotated(p.x + size / 2, p.y + size / 2, 1.0, 0.3, graph, work.trans, 0);
  else if (work.kind == Kind::kStretched)
    DrawGraphStretched(p.x, p.y, p.x + size * 3 / 2, p.y + size * 3 / 2, graph, work.trans);
  else DrawGraph(p.x, p.y, graph, work.trans);
}

void Compare(const Workload& work, int blend) {
  const int graph = wqbench::MakeGraphOfPixels(work.size, work.size, work.pixel, work.alpha);
  const std::vector<Place> places = Places(work);
  const auto frames = [&](int blendGraph) {
    return [&, blendGraph] {
      SetBlendGraph(blendGraph, kBorderParam, kBorderRange);
      SetBlendMode(work.mode, work.param);
      for (int frame = 0; frame < work.framesPerBlock; ++frame)
        for (const Place& p : places) Draw(work, p, graph);
    };
  };
  wqbench::Samples without, with;
  wqbench::TimeInTurns(work.framesPerBlock, kBlocks, frames(-1), frames(blend), &without, &with);
  wqbench::PrintBlockRatio(work.name, "frame", "none", without, "blend", with);
  SetBlendGraph(-1, 0, 0);
  SetBlendMode(0, 0);
  DeleteGraph(graph);
}

}  // namespace

int main() {
  const wqbench::ScratchFolder folder("wq_blend_graph_cost_bench");
  SetUseHardwareRenderer(0);
  SetWaitVSync(0);
  if (StartLibrary() != 0 || SelectDrawTarget(-2) != 0 || SetScreenMode(kScreenWidth, kScreenHeight, 32, 60) != 0 ||
      IsDirect3DRendererInUse() != 0) {
    std::printf("the software screen did not start\n");
    EndLibrary();
    return 1;
  }
  const int blend = wqbench::MakeArgbGraph(kScreenWidth, kScreenHeight, BlendPixel);
  std::printf(
      "%d blocks a case, 32-bit software screen %d x %d; blend graph of the screen's size, border %d, "
      "range %d\n",
      kBlocks, kScreenWidth, kScreenHeight, kBorderParam, kBorderRange);
  constexpr Workload kWorkloads[] = {
      {"1,000 sprites 16 x 16, mode 0", Kind::kAt, 16, SpritePixel, 1000, true, 1, 0, 0, 40},
      {"100 graphs 256 x 256, mode 0", Kind::kAt, 256, LargePixel, 100, true, 1, 0, 0, 4},
      {"1,000 sprites half at 0x80", Kind::kAt, 16, HalfPixel, 1000, true, 1, 0, 0, 40},
      {"100 graphs half at 0x80", Kind::kAt, 256, HalfPixel, 100, true, 1, 0, 0, 4},
      {"1,000 sprites alternating 0x80", Kind::kAt, 16, AlternatePixel, 1000, true, 1, 0, 0, 40},
      {"100 graphs alternating 0x80", Kind::kAt, 256, AlternatePixel, 100, true, 1, 0, 0, 4},
      {"2,000 keyed sprites, alpha 128", Kind::kAt, 16, SpritePixel, 2000, false, 1, 1, 128, 20},
      {"1,000 sprites turned", Kind::kTurned, 16, SpritePixel, 1000, true, 1, 0, 0, 40},
      {"1,000 sprites stretched", Kind::kStretched, 16, SpritePixel, 1000, true, 1, 0, 0, 40},
      {"100 opaque 256 x 256 copied", Kind::kAt, 256, SquarePixel, 100, false, 0, 0, 0, 4},
  };
  for (const Workload& work : kWorkloads) Compare(work, blend);
  DeleteGraph(blend);
  EndLibrary();
  return 0;
}
