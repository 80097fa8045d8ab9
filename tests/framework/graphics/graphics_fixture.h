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
  // Starts the library and sets the game's screen mode, in 32 colour bits
  // unless asked for 16.
  void StartInGameMode(int colourBits = 32) {
    // A window keeps the colour depth it starts with.
    if (colourBits != 32) {
      ASSERT_EQ(SetScreenMode(882, 820, colourBits, 60), 0);
    }
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(SelectDrawTarget(-2), 0);
    ASSERT_EQ(SetScreenMode(882, 820, colourBits, 60), 0);
    ASSERT_EQ(GetScreenColorBits(), colourBits);
  }
  // Clears the screen to the colour, presents, and checks that the window
  // shows the game's 882 x 820 frame in that colour.
  void ExpectClearedFrameShown(std::uint32_t color);
};

}  // namespace wqtest
