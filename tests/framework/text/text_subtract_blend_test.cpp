// Subtractive text from the texture cache, on a device with and without the
// reverse-subtract operation: glyphs take their colour off the screen, and
// the caller's blend graph, which the cache graph is too large for, is set
// aside for the glyphs and given back.
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "support/framework/blend_operation_caps.h"
#include "support/framework/screen_test_support.h"
#include "text/font_record.h"

namespace {

class TextSubtractBlendTest : public wqtest::ScreenTest, public testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    ScreenTest::TearDown();
    WqControlSetD3d9Caps(nullptr);
  }
};

TEST_P(TextSubtractBlendTest, GlyphsSubtractTheirColourAndTheBlendGraphComesBack) {
  wqtest::SetBlendOperationCaps(GetParam());
  Start(1);
  const int font = CreateFontToHandle(nullptr, 24, -1, 0, -1, -1, 0, -1, -1);
  ASSERT_NE(font, -1);
  ASSERT_EQ(FindFontRecord(font)->usesTextureCache, 1);
  const int blendGraph = CreateEmptyGraph(16, 16);
  ASSERT_GE(blendGraph, 0);

  SetScreenBackgroundColor(0xFFFFFF);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
  SetBlendMode(3, 255);
  ASSERT_EQ(SetBlendGraph(blendGraph, 100, 20), 0);
  const std::uint32_t borderParam = BlendBorderParam, borderRange = BlendBorderRange;
  EXPECT_EQ(DrawTextWithFont(10, 10, "HHHH", MakeColor(0x80, 0x40, 0x20), font, 0, 0), 0);
  EXPECT_EQ(BlendGraph, blendGraph);
  EXPECT_EQ(BlendBorderParam, borderParam);
  EXPECT_EQ(BlendBorderRange, borderRange);
  EXPECT_EQ(BlendMode, 3u);
  SetBlendGraph(-1, 0, 0);
  SetBlendMode(0, 0);
  ASSERT_EQ(PresentScreen(), 0);

  int width = 0, height = 0;
  const std::vector<std::uint32_t> window = ReadWindow(&width, &height);
  int subtracted = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t pixel = window[static_cast<std::size_t>(y) * width + x];
      if (pixel == 0x7FBFDFu) {
        ++subtracted;
      } else {
        ASSERT_EQ(pixel, 0xFFFFFFu) << x << "," << y;
      }
    }
  EXPECT_GT(subtracted, 100);
}

INSTANTIATE_TEST_SUITE_P(ReverseSubtract, TextSubtractBlendTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Emulated"; });

}  // namespace
