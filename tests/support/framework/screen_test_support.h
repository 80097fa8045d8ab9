// A fixture for tests that start the library and look at what it shows:
// private log and lock folders, window mode, the virtual clock, the game's
// screen mode on the renderer chosen, and readers for the software screen
// and the window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WqLib.h"
#include "graphics/screen/graphics_start.h"
#include "platform/control/control.h"
#include "support/framework/startup_test_support.h"

namespace wqtest {

class ScreenTest : public LibraryTest {
 protected:
  // hardware 0: the software screen.
  void Start(int hardware, int width = 882, int height = 820, int bits = 32) {
    SetUseHardwareRenderer(hardware);
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(SelectDrawTarget(-2), 0);
    ASSERT_EQ(SetScreenMode(width, height, bits, 60), 0);
    ASSERT_EQ(IsDirect3DRendererInUse(), hardware);
  }
  // The software screen's pixel (32-bit screens), 0x00RRGGBB.
  static std::uint32_t ScreenPixel(int x, int y);
  // Pixels of the rectangle that are not black on the software screen.
  static int CountLitPixels(int left, int top, int right, int bottom);
};

}  // namespace wqtest
