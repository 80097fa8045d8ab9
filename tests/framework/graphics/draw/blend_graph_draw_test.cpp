// Draws under a blend graph, on the device and on the software screen: the
// blend graph weighs each pixel of the drawn graph by its alpha, or by its
// transparent colour when it has none; the weights follow every change of
// the blend graph's picture, and a new blend graph or border; a deleted
// blend graph leaves the draws as with none; and text never takes the
// blend graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/bmp_picture.h"
#include "framework/graphics/draw_fixture.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/render_state.h"

namespace {

constexpr int kWidth = 16, kHeight = 8;

// Opaque, no black in it (the screen's clear colour and the key).
std::uint32_t Ramp(int x, int y) { return 0xFF200000u | static_cast<std::uint32_t>(x * 8 + 4) << 8 | (y * 16 + 8); }

// The blend graphs: full weight on the right half, none on the left.
std::uint32_t AlphaOnRight(int x, int) { return x < kWidth / 2 ? 0x00FFFFFFu : 0xFFFFFFFFu; }
std::uint32_t KeyOnLeft(int x, int) { return x < kWidth / 2 ? 0u : 0xFFFFFFu; }
bool RightHalf(int x) { return x >= kWidth / 2; }
bool LeftHalf(int x) { return x < kWidth / 2; }

std::ptrdiff_t LitPixels(const std::vector<std::uint32_t>& frame) {
  return std::count_if(frame.begin(), frame.end(), [](std::uint32_t pixel) { return pixel != 0; });
}

class BlendGraphDrawTest : public wqtest::DrawTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    StartOn(GetParam());
    graph_ = MakeGraph(kWidth, kHeight, false, Ramp);
  }
  // The w x h rectangle at the top-left shows the graph scaled by `scale`
  // where `shown` holds for the source column, and black elsewhere, with a
  // black border; the differences, at most a few.
  static std::vector<std::string> Differences(const std::vector<std::uint32_t>& frame, int w, int h, int scale,
                                              bool (*shown)(int)) {
    std::vector<std::string> found;
    for (int y = 0; y < h + 2; ++y)
      for (int x = 0; x < w + 2 && found.size() < 4; ++x) {
        const int sx = x / scale, sy = y / scale;
        const bool inside = x < w && y < h && shown(sx);
        const std::uint32_t want = inside ? wqtest::AtFullBlendWeight(Ramp(sx, sy)) : 0u, got = wqtest::At(frame, x, y);
        if (got != want) found.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    return found;
  }
  int graph_ = -1;
};

struct BlendCase {
  const char* name;
  bool alpha;
  std::uint32_t (*pixel)(int, int);
};

const BlendCase kBlendGraphs[] = {{"alpha", true, AlphaOnRight}, {"keyed", false, KeyOnLeft}};

TEST_P(BlendGraphDrawTest, TheBlendGraphLetsTheGraphThroughWhereItWeighs) {
  for (const BlendCase& c : kBlendGraphs) {
    SCOPED_TRACE(c.name);
    const int blend = MakeGraph(kWidth, kHeight, c.alpha, c.pixel);
    ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
    int results[2] = {-1, -1};
    const std::vector<std::uint32_t> plain = FrameOf([&] { results[0] = DrawGraph(0, 0, graph_, FALSE); });
    EXPECT_EQ(Differences(plain, kWidth, kHeight, 1, RightHalf), std::vector<std::string>{});
    // Stretched, the blend graph is still read at the graph's own pixels.
    const std::vector<std::uint32_t> stretched =
        FrameOf([&] { results[1] = DrawGraphStretched(0, 0, kWidth * 2, kHeight * 2, graph_, FALSE); });
    EXPECT_EQ(Differences(stretched, kWidth * 2, kHeight * 2, 2, RightHalf), std::vector<std::string>{});
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
    ASSERT_EQ(DeleteGraph(blend), 0);
  }
}

bool Nowhere(int) { return false; }
bool Everywhere(int) { return true; }

// What rewrites the blend graph's pixels after a draw has read its weights
// (a keyed left half), and where it lets the graph through afterwards.
// Graphs are draw targets on the software screen alone; the fill and the
// copy are checked there too, where a keyed picture weighs by its colours
// (the device fills only graphs it can draw to, and weighs by the
// texture's alpha).
struct PictureChange {
  const char* name;
  bool softwareOnly;
  void (*change)(int blend);
  bool (*shownAfter)(int);
};

const PictureChange kPictureChanges[] = {
    {"PicturePutIn", false,
     [](int blend) {
       // The key moves to the right half.
       const std::string picture =
           wqtest::Bmp24(kWidth, kHeight, [](int x, int y) { return KeyOnLeft(kWidth - 1 - x, y); });
       ASSERT_EQ(ReCreateGraphFromMemImage(picture.data(), static_cast<int>(picture.size()), blend, nullptr, 0, 0, 0),
                 0);
     },
     LeftHalf},
    {"CopiedFromTheScreen", true,
     [](int blend) {
       ASSERT_EQ(ClearDrawTarget(nullptr), 0);
       ASSERT_EQ(CopyDrawScreenToGraph(0, 0, kWidth, kHeight, blend), 0);
     },
     Nowhere},
    {"Filled", true, [](int blend) { ASSERT_EQ(FillGraphColor(blend, 0, 0, 0, 255), 0); }, Nowhere},
    {"ClearedAsTheDrawTarget", true,
     [](int blend) {
       ASSERT_EQ(SelectDrawTarget(blend), 0);
       ASSERT_EQ(ClearDrawTarget(nullptr), 0);
       ASSERT_EQ(SelectDrawTarget(-2), 0);
     },
     Nowhere},
    {"ClearedThroughAGraphSharingItsPixels", true,
     [](int blend) {
       const int right = DeriveGraph(kWidth / 2, 0, kWidth / 2, kHeight, blend);
       ASSERT_NE(right, -1);
       ASSERT_EQ(SelectDrawTarget(right), 0);
       ASSERT_EQ(ClearDrawTarget(nullptr), 0);
       ASSERT_EQ(SelectDrawTarget(-2), 0);
       ASSERT_EQ(DeleteGraph(right), 0);
     },
     Nowhere},
};

TEST_P(BlendGraphDrawTest, TheWeightsFollowEveryChangeOfTheBlendGraphsPicture) {
  const auto draw = [&] { DrawGraph(0, 0, graph_, FALSE); };
  for (const PictureChange& c : kPictureChanges) {
    if (c.softwareOnly && GetParam()) continue;
    SCOPED_TRACE(c.name);
    const int blend = MakeGraph(kWidth, kHeight, false, KeyOnLeft);
    ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
    EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, RightHalf), std::vector<std::string>{});
    c.change(blend);
    EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, c.shownAfter), std::vector<std::string>{});
    ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
    ASSERT_EQ(DeleteGraph(blend), 0);
  }
}

// Another blend graph, one made in a deleted one's place, and another
// border each weigh the next draw by their own picture and border.
TEST_P(BlendGraphDrawTest, ANewBlendGraphOrBorderWeighsByItsOwn) {
  const auto draw = [&] { DrawGraph(0, 0, graph_, FALSE); };
  const int everywhere = MakeGraph(kWidth, kHeight, false, [](int, int) { return 0xFFFFFFu; });
  const int onRight = MakeGraph(kWidth, kHeight, false, KeyOnLeft);
  ASSERT_EQ(SetBlendGraph(everywhere, 128, 0), 0);
  EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, Everywhere), std::vector<std::string>{});
  ASSERT_EQ(SetBlendGraph(onRight, 128, 0), 0);
  EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, RightHalf), std::vector<std::string>{});
  // At border 255 nothing passes.
  ASSERT_EQ(SetBlendGraph(onRight, 255, 0), 0);
  EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, Nowhere), std::vector<std::string>{});

  // Deleted while set, and a graph of the same size made in its place
  // (its slot and its memory freed just before).
  ASSERT_EQ(SetBlendGraph(everywhere, 128, 0), 0);
  EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, Everywhere), std::vector<std::string>{});
  ASSERT_EQ(DeleteGraph(everywhere), 0);
  const int replacement = MakeGraph(kWidth, kHeight, false, KeyOnLeft);
  ASSERT_EQ(SetBlendGraph(replacement, 128, 0), 0);
  EXPECT_EQ(Differences(FrameOf(draw), kWidth, kHeight, 1, RightHalf), std::vector<std::string>{});
  ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
  EXPECT_EQ(DeleteGraph(replacement), 0);
  EXPECT_EQ(DeleteGraph(onRight), 0);
}

// A graph taller than wide is weighed on every row, also below its width,
// as the blend graph's picture changes.
TEST_P(BlendGraphDrawTest, AGraphTallerThanWideIsWeighedOnEveryRow) {
  constexpr int kTallWidth = 4, kTallHeight = 12;
  const int tall = MakeGraph(kTallWidth, kTallHeight, false, Ramp);
  const int blend = MakeGraph(kWidth, kWidth, false, [](int, int) { return 0xFFFFFFu; });
  ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
  const auto draw = [&] { DrawGraph(0, 0, tall, FALSE); };
  EXPECT_EQ(Differences(FrameOf(draw), kTallWidth, kTallHeight, 1, [](int) { return true; }),
            std::vector<std::string>{});
  // The key everywhere: nothing gets through.
  const std::string keyed = wqtest::Bmp24(kWidth, kWidth, [](int, int) { return 0u; });
  ASSERT_EQ(ReCreateGraphFromMemImage(keyed.data(), static_cast<int>(keyed.size()), blend, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(Differences(FrameOf(draw), kTallWidth, kTallHeight, 1, [](int) { return false; }),
            std::vector<std::string>{});
  ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
}

// A blend graph deleted while it is set: the next draws, graphs and text
// alike, draw as they would with no blend graph.
TEST_P(BlendGraphDrawTest, ADeletedBlendGraphLeavesTheDrawsAsWithNone) {
  const int font = CreateFontToHandle(nullptr, 16, -1, 2, -1, -1, 0, -1, -1);
  ASSERT_NE(font, -1);
  int results[3] = {-1, -1, -1};
  const auto draw = [&] {
    results[0] = DrawGraph(0, 0, graph_, FALSE);
    results[1] = DrawTextWithFont(0, 20, "Blend", MakeColor(255, 255, 255), font, 0, 0);
    SetBlendMode(1, 128);
    results[2] = DrawTextWithFont(0, 40, "Blend", MakeColor(255, 255, 255), font, 0, 0);
    SetBlendMode(0, 0);
  };
  const std::vector<std::uint32_t> without = FrameOf(draw);
  ASSERT_GT(LitPixels(without), kWidth * kHeight + 100);
  const int blend = MakeGraph(kWidth, kHeight, true, AlphaOnRight);
  ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
  ASSERT_EQ(DeleteGraph(blend), 0);
  EXPECT_EQ(BlendGraph, -1);
  EXPECT_EQ(BlendMemImg, nullptr);
  EXPECT_EQ(DeviceCache().blendTexture, nullptr);  // not the released texture
  EXPECT_TRUE(FrameOf(draw) == without);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(results[2], 0);
  EXPECT_EQ(DeleteFont(font), 0);
}

// Text never takes the blend graph, on either renderer: a blend graph that
// weighs nothing anywhere on the screen leaves plain, blended and
// anti-aliased text as it is without one.
TEST_P(BlendGraphDrawTest, TextDrawsAsWithoutTheBlendGraph) {
  const int plainFont = CreateFontToHandle(nullptr, 16, -1, 0, -1, -1, 0, -1, -1);
  const int smoothFont = CreateFontToHandle(nullptr, 16, -1, 2, -1, -1, 0, -1, -1);
  ASSERT_NE(plainFont, -1);
  ASSERT_NE(smoothFont, -1);
  const auto draw = [&] {
    DrawTextWithFont(0, 0, "Blend", MakeColor(255, 200, 40), plainFont, 0, 0);
    DrawTextWithFont(0, 20, "Blend", MakeColor(255, 200, 40), smoothFont, 0, 0);
    SetBlendMode(1, 160);
    DrawTextWithFont(0, 40, "Blend", MakeColor(255, 200, 40), plainFont, 0, 0);
    DrawTextWithFont(0, 60, "Blend", MakeColor(255, 200, 40), smoothFont, 0, 0);
    SetBlendMode(0, 0);
  };
  const std::vector<std::uint32_t> without = FrameOf(draw);
  ASSERT_GT(LitPixels(without), 200);
  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  const int blend = MakeGraph(width, height, true, [](int, int) { return 0x00FFFFFFu; });
  ASSERT_EQ(SetBlendGraph(blend, 128, 0), 0);
  EXPECT_TRUE(FrameOf(draw) == without);
  EXPECT_EQ(BlendGraph, blend);
  ASSERT_EQ(SetBlendGraph(-1, 0, 0), 0);
  EXPECT_EQ(DeleteFont(plainFont), 0);
  EXPECT_EQ(DeleteFont(smoothFont), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, BlendGraphDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "Software"; });

}  // namespace
