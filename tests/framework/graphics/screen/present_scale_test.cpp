// A window that shows the screen enlarged: the present stretches the whole
// screen over the scaled client area, on both renderers.
#include <gtest/gtest.h>

#include "core/window/window_system_state.h"
#include "framework/graphics/graphics_fixture.h"
#include "graphics/graphics_state.h"

namespace {

class PresentScaleTest : public wqtest::GraphicsTest, public testing::WithParamInterface<bool> {};

TEST_P(PresentScaleTest, TheScreenFillsTheScaledWindow) {
  SetUseHardwareRenderer(GetParam() ? 1 : 0);
  ASSERT_EQ(StartLibrary(), 0);
  ASSERT_EQ(SelectDrawTarget(-2), 0);
  WindowSystem().windowScaleX = 2.0;
  WindowSystem().windowScaleY = 2.0;
  ASSERT_EQ(SetScreenMode(200, 150, 32, 60), 0);  // the window takes the scaled size

  SetScreenBackgroundColor(0x000000);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
  SetScreenBackgroundColor(0xFFFFFF);
  const int nearCorner[4] = {20, 30, 24, 34};
  const int farCorner[4] = {196, 146, 200, 150};
  ASSERT_EQ(ClearDrawTarget(nearCorner), 0);
  ASSERT_EQ(ClearDrawTarget(farCorner), 0);
  ASSERT_EQ(PresentScreen(), 0);

  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = ReadWindow(&width, &height);
  ASSERT_EQ(width, 400);
  ASSERT_EQ(height, 300);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; };
  // Block centres only: a filtered stretch may blend the blocks' edges.
  EXPECT_EQ(at(44, 64), 0xFFFFFFu);
  EXPECT_EQ(at(396, 296), 0xFFFFFFu);
  EXPECT_EQ(at(22, 32), 0u);  // where an unscaled copy would have put the block
  EXPECT_EQ(at(36, 64), 0u);
  EXPECT_EQ(at(52, 64), 0u);
  EXPECT_EQ(at(200, 150), 0u);
}

INSTANTIATE_TEST_SUITE_P(Renderers, PresentScaleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "Software"; });

}  // namespace
