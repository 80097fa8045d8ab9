// A screen mode that cannot start falls back to the mode in force before
// it, and when that cannot start either, to 640 x 480 x 16; the result of
// SetScreenMode tells the caller which mode it got.
#include <gtest/gtest.h>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/screen/graphics_start.h"
#include "graphics/screen/screen_mode.h"

namespace {

// In full screen a mode starts on the device whatever the display offers,
// and on the software screen only when the display offers it. A size no
// display offers, with the device's 32-bit format refused, therefore
// starts nowhere.
class ScreenModeFallbackTest : public wqtest::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    DisplayModeRecord mode{};
    GetDisplayMode(&mode, 0);
    ASSERT_EQ(SetScreenMode(mode.width, mode.height, mode.colorBits, 0), 0);
    ASSERT_EQ(ChangeWindowMode(0), 0);
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(IsFullScreen(), 1);
    ASSERT_EQ(SelectDrawTarget(-2), 0);
    ASSERT_EQ(SetScreenMode(700, 500, 32, 60), 0);
    ASSERT_EQ(IsDirect3DRendererInUse(), 1);
  }
  void TearDown() override {
    WqControlSetD3d9FormatRefused(D_D3DFMT_X8R8G8B8, false);
    GraphicsTest::TearDown();
  }

  static void ExpectMode(int width, int height, int colorBits, int refreshRate) {
    EXPECT_EQ(Screen().width, width);
    EXPECT_EQ(Screen().height, height);
    EXPECT_EQ(Screen().colorBits, colorBits);
    EXPECT_EQ(Screen().refreshRate, refreshRate);
  }
};

TEST_F(ScreenModeFallbackTest, AModeThatCannotStartGivesBackTheModeInForce) {
  // Neither the device nor the display has an 8-bit full screen.
  EXPECT_EQ(SetScreenMode(600, 400, 8, 60), -1);
  ExpectMode(700, 500, 32, 60);
  EXPECT_EQ(IsDirect3DRendererInUse(), 1);
  EXPECT_EQ(GetDrawTarget(), -2);
}

TEST_F(ScreenModeFallbackTest, WhenTheModeInForceCannotStartEitherSixteenBitsAreTheLastResort) {
  WqControlSetD3d9FormatRefused(D_D3DFMT_X8R8G8B8, true);
  EXPECT_EQ(SetScreenMode(600, 400, 32, 60), -2);
  EXPECT_NE(ReadLog().find("画面モードの変更に失敗しました"), std::string::npos);  // the software screen tried too
  ExpectMode(640, 480, 16, 0);
  EXPECT_EQ(IsDirect3DRendererInUse(), 1);
  EXPECT_EQ(GetDrawTarget(), -2);
}

}  // namespace
