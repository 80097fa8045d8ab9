/*
 * Clears to a colour and presents, then checks that the window reads back as the 882 x 820 frame
 * in that colour, stopping at the first pixel that differs.
 */
#include "framework/graphics/graphics_fixture.h"

#include "graphics/graphics_state.h"

namespace wqtest {

void GraphicsTest::ExpectClearedFrameShown(std::uint32_t color) {
  SetScreenBackgroundColor(color);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
  ASSERT_EQ(PresentScreen(), 0);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = ReadWindow(&width, &height);
  ASSERT_EQ(width, 882);
  ASSERT_EQ(height, 820);
  for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], color) << "pixel " << i;
}

}  // namespace wqtest
