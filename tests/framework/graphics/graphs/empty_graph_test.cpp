// Empty graphs are cleared on both renderers, on screens of 16 and 32
// colour bits, with and without alpha, even where their memory last held
// a deleted graph's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/draw_fixture.h"
#include "support/extra_x_display.h"

namespace {

constexpr int kSide = 32;

struct Screen {
  bool device;
  int colourBits;
};

// Each case in a process of its own: a process keeps the display it first
// opened.
class EmptyGraphFreshProcessTest : public wqtest::DrawTest, public testing::WithParamInterface<Screen> {};

TEST_P(EmptyGraphFreshProcessTest, AnEmptyGraphDrawsBlackWhereADeletedGraphsPixelsWere) {
  // A windowed device draws in the desktop's colour depth.
  std::optional<wqtest::ExtraXDisplay> desktop;
  if (GetParam().device && GetParam().colourBits == 16) {
    desktop.emplace(wqtest::ExtraXDisplayOptions{.depth = 16});
    ASSERT_FALSE(desktop->name().empty());
    setenv("DISPLAY", desktop->name().c_str(), 1);
  }
  StartOn(GetParam().device, GetParam().colourBits);
  for (const int alpha : {0, 1}) {
    SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
    ASSERT_EQ(SetCreateGraphAlphaFlag(alpha), 0);
    const int filled = MakeGraph(kSide, kSide, alpha != 0, [](int x, int y) {
      return 0xFF000000u | static_cast<std::uint32_t>(0xC0 + x) << 16 | static_cast<std::uint32_t>(0x80 + y) << 8 |
             0xF8;
    });
    const std::vector<std::uint32_t> frame = FrameOf([&] {
      // The filled graph lies under the empty one: black shows only where
      // the empty graph is drawn, and drawn black.
      ASSERT_EQ(DrawGraph(0, 0, filled, FALSE), 0);
      ASSERT_EQ(DeleteGraph(filled), 0);
      const int empty = CreateEmptyGraph(kSide, kSide);
      ASSERT_GE(empty, 0);
      ASSERT_EQ(DrawGraph(0, 0, empty, FALSE), 0);
      ASSERT_EQ(DeleteGraph(empty), 0);
    });
    int lit = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) lit += wqtest::At(frame, x, y) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0) << "of " << kSide * kSide << " pixels";
  }
  ASSERT_EQ(SetCreateGraphAlphaFlag(0), 0);
  EndLibrary();  // before its display ends
}

INSTANTIATE_TEST_SUITE_P(Screens, EmptyGraphFreshProcessTest,
                         testing::Values(Screen{true, 32}, Screen{true, 16}, Screen{false, 32}, Screen{false, 16}),
                         [](const testing::TestParamInfo<Screen>& info) {
                           return std::string(info.param.device ? "Device" : "Software") +
                                  std::to_string(info.param.colourBits);
                         });

}  // namespace
