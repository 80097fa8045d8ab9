// Filled rectangles through the public graph fill on the software screen
// against pixman filling the same rectangles. The framework has no public
// call that fills a part of the screen under the blend mode: FillGraphColor
// is the public way to the software fill, so our side fills a graph of the
// screen's size (the whole screen) and a graph of 16 x 16 2,000 times a
// frame, one call each; pixman fills images of the same sizes as often,
// one call each. Solid fills are blend mode 0 against SRC; 50% fills are
// blend mode 1 at parameter 128 (set through SetBlendMode) against OVER
// with a colour of alpha one half. The two sides run in alternating blocks;
// each block's process CPU and wall time per frame are printed as min,
// median and max with the ratio peer / ours (above 1: we are faster).
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "WqLib.h"
#include "graphics/screen/graphics_start.h"
#include "support/block_timing.h"
#include "support/frame_bench.h"
#include "support/game_screen.h"

namespace {

using wqbench::kScreenHeight;
using wqbench::kScreenWidth;
constexpr int kBox = 16;
constexpr int kBoxes = 2000;
constexpr int kBlocks = 15;
constexpr int kRed = 0x40, kGreen = 0x80, kBlue = 0xC0;

struct FillCase {
  const char* name;
  bool boxes;
  bool blended;
  int framesPerBlock;
};

// pixman's colour is premultiplied, 16 bits a channel.
pixman_color_t PeerColour(bool blended) {
  const std::uint16_t alpha = blended ? 0x8000 : 0xFFFF;
  const auto channel = [alpha](int value) { return static_cast<std::uint16_t>(value * 0x101 * alpha / 0xFFFF); };
  return pixman_color_t{channel(kRed), channel(kGreen), channel(kBlue), alpha};
}

// A 32-bit pixman image of noise, as the graph starts with some picture.
class PeerImage {
 public:
  PeerImage(int width, int height) : pixels_(static_cast<std::size_t>(width) * height) {
    std::uint32_t seed = 1;
    for (std::uint32_t& pixel : pixels_) pixel = (seed = seed * 1664525u + 1013904223u) | 0xFF000000u;
    image_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, pixels_.data(), width * 4);
  }
  PeerImage(const PeerImage&) = delete;
  PeerImage& operator=(const PeerImage&) = delete;
  ~PeerImage() { pixman_image_unref(image_); }
  pixman_image_t* image() const { return image_; }

 private:
  std::vector<std::uint32_t> pixels_;
  pixman_image_t* image_;
};

void Compare(const FillCase& fill) {
  const int width = fill.boxes ? kBox : kScreenWidth, height = fill.boxes ? kBox : kScreenHeight;
  const int fillsPerFrame = fill.boxes ? kBoxes : 1;
  SetCreateGraphAlphaFlag(0);
  const int graph = CreateEmptyGraph(width, height);
  SetBlendMode(fill.blended ? 1 : 0, 128);
  PeerImage peerImage(width, height);
  const pixman_color_t peerColour = PeerColour(fill.blended);
  const pixman_op_t op = fill.blended ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  const pixman_rectangle16_t whole{0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};

  const auto ours = [&] {
    for (int frame = 0; frame < fill.framesPerBlock; ++frame)
      for (int i = 0; i < fillsPerFrame; ++i) FillGraphColor(graph, kRed, kGreen, kBlue, 255);
  };
  const auto peer = [&] {
    for (int frame = 0; frame < fill.framesPerBlock; ++frame)
      for (int i = 0; i < fillsPerFrame; ++i)
        pixman_image_fill_rectangles(op, peerImage.image(), &peerColour, 1, &whole);
  };
  wqbench::Samples ourSamples, peerSamples;
  wqbench::TimeInTurns(fill.framesPerBlock, kBlocks, ours, peer, &ourSamples, &peerSamples);
  wqbench::PrintBlockComparison(fill.name, "frame", ourSamples, peerSamples);
  SetBlendMode(0, 0);
  DeleteGraph(graph);
}

}  // namespace

int main() {
  const wqbench::ScratchFolder folder("wq_soft_fill_bench");
  SetUseHardwareRenderer(0);
  SetWaitVSync(0);
  if (StartLibrary() != 0 || SetScreenMode(kScreenWidth, kScreenHeight, 32, 60) != 0 ||
      IsDirect3DRendererInUse() != 0) {
    std::printf("the software screen did not start\n");
    EndLibrary();
    return 1;
  }
  std::printf("%d blocks a case, 32-bit software screen %d x %d; FillGraphColor vs pixman_image_fill_rectangles\n",
              kBlocks, kScreenWidth, kScreenHeight);
  constexpr FillCase kCases[] = {
      {"full screen, solid", false, false, 200},
      {"full screen, 50%", false, true, 100},
      {"2,000 boxes 16 x 16, solid", true, false, 100},
      {"2,000 boxes 16 x 16, 50%", true, true, 50},
  };
  for (const FillCase& fill : kCases) Compare(fill);
  EndLibrary();
  return 0;
}
