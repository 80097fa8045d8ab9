// The software screen's kept blend weights: read from the blend graph's
// picture once and served to later draws, grown to cover each drawn graph
// whatever its shape, and read afresh by every draw while the blend graph
// is itself the draw target. (That they follow the picture's changes and
// a new blend graph is checked with the draws under a blend graph.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/draw_fixture.h"
#include "graphics/render_state.h"

namespace {

// Opaque, no black in it (the screen's clear colour and the key).
std::uint32_t Pattern(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 7 + 9) << 8 | (y * 7 + 5); }
std::uint32_t White(int, int) { return 0xFFFFFFu; }

class BlendWeightImageTest : public wqtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    StartOn(false);
  }
  // The frame's w x h top-left rectangle and its one-pixel rim: Pattern at
  // full weight inside where `shown`, black elsewhere; the pixels that
  // differ.
  static int Wrong(const std::vector<std::uint32_t>& frame, int w, int h, bool shown) {
    int wrong = 0;
    for (int y = 0; y <= h; ++y)
      for (int x = 0; x <= w; ++x) {
        const bool inside = shown && x < w && y < h;
        wrong += wqtest::At(frame, x, y) != (inside ? wqtest::AtFullBlendWeight(Pattern(x, y)) : 0u);
      }
    return wrong;
  }
  // Writes weight 0 over the whole weight image, kept or not.
  static void ZeroTheWeightImage() {
    ASSERT_NE(BlendMemImg, nullptr);
    for (int y = 0; y < BlendMemImg->height; ++y)
      std::memset(BlendMemImg->pixels + y * BlendMemImg->data->pitch, 0, static_cast<std::size_t>(BlendMemImg->width));
  }
};

TEST_F(BlendWeightImageTest, LaterDrawsTakeTheKeptWeights) {
  const int graph = MakeGraph(16, 8, false, Pattern);
  const int blend = MakeGraph(16, 8, false, White);
  ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
  EXPECT_EQ(Wrong(FrameOf([&] { DrawGraph(0, 0, graph, FALSE); }), 16, 8, true), 0);
  // Weights of 0 written over the kept ones: the next draw takes them, and
  // does not read the picture again.
  ZeroTheWeightImage();
  EXPECT_EQ(Wrong(FrameOf([&] { DrawGraph(0, 0, graph, FALSE); }), 16, 8, false), 0);
  ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
}

// Graphs taller than wide and wider than tall, in both orders, and then a
// graph covering both: each takes the weights of all its pixels, none left
// from before (the weight image starts zeroed here, whatever its memory
// held).
TEST_F(BlendWeightImageTest, TheWeightsGrowToCoverEveryDrawnGraph) {
  const int wide = MakeGraph(32, 8, false, Pattern), tall = MakeGraph(8, 32, false, Pattern);
  const int square = MakeGraph(32, 32, false, Pattern);
  const int blend = MakeGraph(32, 32, false, White);
  struct Draw {
    int graph, w, h;
  };
  const Draw orders[2][3] = {{{wide, 32, 8}, {tall, 8, 32}, {square, 32, 32}},
                             {{tall, 8, 32}, {wide, 32, 8}, {square, 32, 32}}};
  for (const auto& order : orders) {
    // A new binding starts with no weights read.
    ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
    ZeroTheWeightImage();
    for (const Draw& d : order) {
      SCOPED_TRACE(std::to_string(d.w) + " x " + std::to_string(d.h));
      EXPECT_EQ(Wrong(FrameOf([&] { DrawGraph(0, 0, d.graph, FALSE); }), d.w, d.h, true), 0);
    }
    ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
  }
}

// Drawn into under its own weights: the second draw finds the key the
// clear left everywhere, and so draws nothing.
TEST_F(BlendWeightImageTest, DrawsIntoTheBlendGraphTakeItsWeightsAsTheyStand) {
  const int graph = MakeGraph(16, 8, false, Pattern);
  const int blend = MakeGraph(16, 8, false, White);
  ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
  ASSERT_EQ(SelectDrawTarget(blend), 0);
  EXPECT_EQ(DrawGraph(0, 0, graph, FALSE), 0);
  EXPECT_EQ(ClearDrawTarget(nullptr), 0);
  EXPECT_EQ(DrawGraph(0, 0, graph, FALSE), 0);
  ASSERT_EQ(SelectDrawTarget(-2), 0);
  ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
  EXPECT_EQ(Wrong(FrameOf([&] { DrawGraph(0, 0, blend, FALSE); }), 16, 8, false), 0);
}

}  // namespace
