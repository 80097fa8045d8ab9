// A fixture for graphics tests that start the library: private log and
// lock folders, window mode, the virtual clock, and helpers to read the
// window's pixels and the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WqLib.h"
#include "platform/control/control.h"
#include "support/framework/startup_test_support.h"

namespace wqtest {

class GraphicsTest : public LibraryTest {
 protected:
  // Starts the library and sets the game's screen mode.
  void StartInGameMode() {
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(SelectDrawTarget(-2), 0);
    ASSERT_EQ(SetScreenMode(882, 820, 32, 60), 0);
  }
  // Clears the screen to the colour, presents, and checks that the window
  // shows the game's 882 x 820 frame in that colour.
  void ExpectClearedFrameShown(std::uint32_t color);
};

}  // namespace wqtest
