// Graphs drawn at whole pixels and their own size show their texels
// exactly, on both renderers and on any rasterizer: every pixel is the
// texel under it, also where a narrowed draw area or the screen's edge cuts
// the graph, where the cut edges would otherwise fall on pixel centres and
// leave the covered pixels to the rasterizer's own rule. (CTest runs this
// suite once more on Mesa's other software rasterizer.)
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/draw_fixture.h"

namespace {

using wqtest::kFrameHeight;
using wqtest::kFrameWidth;

// An odd-sized picture whose every texel differs from its neighbours; each
// channel a multiple of 8, so that every screen format holds it exactly.
constexpr int kWidth = 37;
constexpr int kHeight = 29;
std::uint32_t Texel(int x, int y) {
  return static_cast<std::uint32_t>((x * 6 + 16) << 16 | (y * 8 + 16) << 8 | ((x + 2 * y) % 24 * 8 + 32));
}

struct Draw {
  int x, y;
  RECT area;  // the draw area for this draw
  const char* what;
};

class ExactTexelDrawTest : public wqtest::DrawTest, public testing::WithParamInterface<bool> {
 protected:
  // The frame the draws give: black, then each draw's texels inside its area.
  static std::vector<std::uint32_t> Expected(const std::vector<Draw>& draws) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0);
    for (const Draw& d : draws) {
      for (int y = std::max<int>(d.y, d.area.top); y < std::min<int>(d.y + kHeight, d.area.bottom); ++y) {
        for (int x = std::max<int>(d.x, d.area.left); x < std::min<int>(d.x + kWidth, d.area.right); ++x) {
          frame[static_cast<std::size_t>(y) * kFrameWidth + x] = Texel(x - d.x, y - d.y);
        }
      }
    }
    return frame;
  }
};

TEST_P(ExactTexelDrawTest, EveryPixelIsTheTexelUnderIt) {
  StartOn(GetParam());
  const int graph = MakeGraph(kWidth, kHeight, false, Texel);
  const RECT screen{0, 0, kFrameWidth, kFrameHeight};
  const std::vector<Draw> draws = {
      {40, 30, screen, "whole"},
      {101, 33, RECT{110, 40, 127, 51}, "cut on all four sides by the draw area"},
      {200, 30, RECT{200, 30, 219, 45}, "cut on the right and bottom"},
      {-15, 100, screen, "cut by the screen's left edge"},
      {kFrameWidth - 20, kFrameHeight - 9, screen, "cut by the screen's right and bottom edges"},
  };
  const std::vector<std::uint32_t> frame = FrameOf([&] {
    for (const Draw& d : draws) {
      ASSERT_EQ(SetDrawArea(d.area.left, d.area.top, d.area.right, d.area.bottom), 0) << d.what;
      EXPECT_EQ(DrawGraph(d.x, d.y, graph, 0), 0) << d.what;
    }
    SetDrawArea(0, 0, kFrameWidth, kFrameHeight);
  });
  const std::vector<std::uint32_t> expected = Expected(draws);
  int differing = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const std::uint32_t got = wqtest::At(frame, x, y), want = wqtest::At(expected, x, y);
      if (got == want) continue;
      if (++differing <= 5) {
        ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << got << ", the texel is " << want;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, ExactTexelDrawTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "Software"; });

}  // namespace
