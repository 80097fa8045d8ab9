// Full screen at start-up and on a later switch: a screen size that is not
// a display mode falls back to (or stays in) window mode, except 320 x 240,
// which the hardware renderer shows enlarged on 640 x 480.
#include <gtest/gtest.h>

#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "support/framework/startup_test_support.h"

namespace {

struct FullScreenCase {
  const char* name;
  int width;
  int height;
  int hardwareAllowed;
  int fullScreen;  // after the request
  int screenWidth;
  int screenHeight;
};

const FullScreenCase kCases[] = {
    {"EmulatedWithTheHardwareRenderer", 320, 240, 1, 1, 640, 480},
    {"RefusedWithTheSoftwareRenderer", 320, 240, 0, 0, 320, 240},
    {"NotADisplayMode", 700, 500, 1, 0, 700, 500},
};

class FullScreenRequestTest : public wqtest::LibraryTest, public testing::WithParamInterface<FullScreenCase> {
 protected:
  void SetUp() override {
    wqtest::LibraryTest::SetUp();
    ASSERT_EQ(SetUseHardwareRenderer(GetParam().hardwareAllowed), 0);
    ASSERT_EQ(SetScreenMode(GetParam().width, GetParam().height, 32, 60), 0);
  }

  // The enlarged 320 x 240 needs a display that offers 640 x 480; on one
  // that does not (a virtual display of one mode), the request stays in
  // window mode as a size the display lacks does.
  static bool FullScreenPossible(const FullScreenCase& test) {
    return test.fullScreen && IsDisplayModeAvailable(test.screenWidth, test.screenHeight, 32);
  }

  void ExpectScreen() {
    const FullScreenCase& test = GetParam();
    const bool fullScreen = FullScreenPossible(test);
    EXPECT_EQ(IsWindowMode(), fullScreen ? 0 : 1);
    int width = 0;
    int height = 0;
    GetScreenSize(&width, &height);
    EXPECT_EQ(width, fullScreen ? test.screenWidth : test.width);
    EXPECT_EQ(height, fullScreen ? test.screenHeight : test.height);
  }
};

TEST_P(FullScreenRequestTest, AtStartUp) {
  ASSERT_EQ(ChangeWindowMode(0), 0);
  ASSERT_EQ(StartLibrary(), 0);
  ExpectScreen();
}

TEST_P(FullScreenRequestTest, AfterStartUp) {
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EQ(ChangeWindowMode(0), FullScreenPossible(GetParam()) ? 0 : -1);
  ExpectScreen();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullScreenRequestTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FullScreenCase>& info) { return info.param.name; });

}  // namespace
