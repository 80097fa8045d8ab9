// Text input's start-up: whatever a previous run left behind, starting the
// library leaves no active handle, the 500 ms cursor blink and a visible
// cursor.
#include <gtest/gtest.h>

#include "WqLib.h"
#include "core/text_input/text_input_state.h"
#include "support/framework/startup_test_support.h"

namespace {

using TextInputStartupTest = wqtest::LibraryTest;

TEST_F(TextInputStartupTest, StartUpResetsTheActiveHandleAndTheCursor) {
  TextInputState& state = TextInput();
  state.activeHandle = 7;
  state.blinkInterval = 0;
  state.cursorVisible = 0;
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EQ(TextInput().activeHandle, -1);
  EXPECT_EQ(TextInput().blinkInterval, 500);
  EXPECT_EQ(TextInput().cursorVisible, 1);
}

}  // namespace
