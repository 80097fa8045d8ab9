// The software rectangle fill against pixman filling the same rectangles
// on a screen of the same size and layout: a solid fill (mode 0, against
// SRC) and a 50% blend (mode 1 at parameter 128, against OVER with a colour
// of alpha one half), each of the whole screen and of 2,000 boxes of
// 16 x 16, one call per rectangle on both sides. The two sides run in
// alternating blocks; each block's process CPU and wall time per frame are
// printed as min, median and max with the ratio peer / ours (above 1 is
// faster).
#include <pixman.h>

#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "softrender/colour_shapes.h"
#include "softrender/draw_state.h"
#include "support/block_timing.h"
#include "support/game_screen.h"
#include "support/pixman_memimg.h"

namespace {

using wqbench::kScreenHeight;
using wqbench::kScreenWidth;
constexpr int kBox = 16;
constexpr int kBoxes = 2000;
constexpr int kBlocks = 15;
constexpr std::uint32_t kColour = 0xFF4080C0;  // red 0x40, green 0x80, blue 0xC0

std::vector<RECT> Rectangles(bool boxes) {
  if (!boxes) return {RECT{0, 0, kScreenWidth, kScreenHeight}};
  std::mt19937 random(5);
  std::vector<RECT> places(kBoxes);
  for (RECT& place : places) {
    place.left = static_cast<LONG>(random() % (kScreenWidth - kBox));
    place.top = static_cast<LONG>(random() % (kScreenHeight - kBox));
    place.right = place.left + kBox;
    place.bottom = place.top + kBox;
  }
  return places;
}

struct FillCase {
  const char* name;
  bool boxes;
  bool blended;
  int framesPerBlock;
};

// pixman's colour is premultiplied, 16 bits a channel.
pixman_color_t PeerColour(bool blended) {
  const std::uint16_t alpha = blended ? 0x8000 : 0xFFFF;
  const auto channel = [alpha](int shift) {
    return static_cast<std::uint16_t>(((kColour >> shift) & 0xFF) * 0x101 * alpha / 0xFFFF);
  };
  return pixman_color_t{channel(16), channel(8), channel(0), alpha};
}

void Compare(const FillCase& fill) {
  wqbench::SharedImage ourScreen(kScreenWidth, kScreenHeight, 0), peerScreen(kScreenWidth, kScreenHeight, 0);
  ourScreen.FillNoise(1);
  peerScreen.FillNoise(1);
  wqbench::PrepareState(ourScreen);
  BlendMode = fill.blended ? 1 : 0;
  BlendParam = 128;
  const std::vector<RECT> rects = Rectangles(fill.boxes);
  std::vector<pixman_rectangle16_t> peerRects;
  for (const RECT& r : rects)
    peerRects.push_back(pixman_rectangle16_t{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                                             static_cast<std::uint16_t>(r.right - r.left),
                                             static_cast<std::uint16_t>(r.bottom - r.top)});
  const pixman_color_t peerColour = PeerColour(fill.blended);
  const pixman_op_t op = fill.blended ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;

  const auto ours = [&] {
    for (int frame = 0; frame < fill.framesPerBlock; ++frame)
      for (const RECT& r : rects) MemImgFillRect(&ourScreen.memimg, &r, kColour);
  };
  const auto peer = [&] {
    for (int frame = 0; frame < fill.framesPerBlock; ++frame)
      for (const pixman_rectangle16_t& r : peerRects)
        pixman_image_fill_rectangles(op, peerScreen.pixman, &peerColour, 1, &r);
  };
  wqbench::Samples ourSamples, peerSamples, warmUp;
  wqbench::TimeBlock(fill.framesPerBlock, ours, &warmUp);
  wqbench::TimeBlock(fill.framesPerBlock, peer, &warmUp);
  for (int block = 0; block < kBlocks; ++block) {
    wqbench::TimeBlock(fill.framesPerBlock, ours, &ourSamples);
    wqbench::TimeBlock(fill.framesPerBlock, peer, &peerSamples);
  }
  wqbench::PrintBlockComparison(fill.name, "frame", ourSamples, peerSamples);
}

}  // namespace

int main() {
  std::printf("%d blocks a case, screen %d x %d, 32-bit; MemImgFillRect vs pixman_image_fill_rectangles\n", kBlocks,
              kScreenWidth, kScreenHeight);
  constexpr FillCase kCases[] = {
      {"full screen, solid", false, false, 200},
      {"full screen, 50%", false, true, 100},
      {"2,000 boxes 16 x 16, solid", true, false, 100},
      {"2,000 boxes 16 x 16, 50%", true, true, 50},
  };
  for (const FillCase& fill : kCases) Compare(fill);
  return 0;
}
