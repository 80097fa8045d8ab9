// Pads through DirectInput and through the multimedia joysticks, and the
// multimedia axis mapping.
#include <gtest/gtest.h>

#include "WqLib.h"
#include "core/input/input_devices.h"
#include "core/input/input_state.h"
#include "core/window/window_system_state.h"
#include "platform/control/control.h"
#include "platform/dinput.h"
#include "support/framework/startup_test_support.h"

namespace {

// The positions run from 0 to 65535, and 16384 through 49152 read 0. Outside that band the
// expected values follow a straight line truncated toward zero. For example, 10000 lies 6384 below
// 16384, and 6384/16384 × 1000 = 389.6, expected as -389. Likewise 60000 lies 10848 above 49152,
// and 10848/16383 × 1000 = 662.2, expected as 662.
TEST(InputAxisMappingTest, PositionsMapWithTheMiddleHalfDeadTable) {
  struct AxisCase {
    unsigned position;
    int value;
  };
  const AxisCase cases[] = {
      {0, -1000}, {1, -999},  {10000, -389}, {16383, 0},   {16384, 0},   {20000, 0},
      {32767, 0}, {49152, 0}, {49153, 0},    {60000, 662}, {65534, 999}, {65535, 1000},
  };
  for (const AxisCase& test : cases) {
    SCOPED_TRACE(test.position);
    EXPECT_EQ(MapJoystickAxis(test.position), test.value);
  }
}

// Axis 0 is x and axis 1 is y, in the raw range -32768 to 32767. All other fields stay zero.
WqPadInput PadAt(int x, int y, unsigned buttons) {
  WqPadInput input{};
  input.axes[0] = x;
  input.axes[1] = y;
  input.buttons = buttons;
  return input;
}

// A true parameter marks both DirectInput COM classes absent before the start, so pads are read
// through the multimedia joysticks. Two pads are attached, at indices 0 and 1.
class InputJoypadTest : public wqtest::LibraryTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    wqtest::LibraryTest::SetUp();
    ASSERT_EQ(WqControlAttachPad("Pad One"), 0);
    ASSERT_EQ(WqControlAttachPad("Pad Two"), 1);
    const bool multimedia = GetParam();
    WqControlSetComClassAbsent(D_CLSID_DirectInput, multimedia);
    WqControlSetComClassAbsent(D_CLSID_DirectInput8, multimedia);
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(PumpMessages(), 0);
  }

  // Sets the pad and lets a millisecond pass, so that the next read polls.
  static void Set(int pad, const WqPadInput& input) {
    WqControlSetPad(pad, input);
    WqControlAdvanceVirtualClock(1000);
  }
};

// Each case sets the second attached pad, which is read as pad code 2, while pad code 1 must stay
// 0. Bits 0 to 3 are down, left, right and up, and button n sets bit n + 4, so button 23 gives bit
// 27.
TEST_P(InputJoypadTest, DirectionsAndButtonsTable) {
  struct PadCase {
    int x;
    int y;
    unsigned buttons;
    int bits;
  };
  const PadCase cases[] = {
      {0, 0, 0, 0},
      {-32768, 0, 0, 1 << 1},
      {32767, 32767, 0, (1 << 2) | (1 << 0)},
      {0, -32768, 0, 1 << 3},
      // Within the dead zone of either path.
      {-9000, 9000, 0, 0},
      {0, 0, 0x1u | (1u << 23), (1 << 4) | (1 << 27)},
      // Buttons past the 24th are not reported.
      {0, 0, 1u << 24, 0},
  };
  for (const PadCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.x << "," << test.y << " " << std::hex << test.buttons);
    Set(1, PadAt(test.x, test.y, test.buttons));
    EXPECT_EQ(ReadJoypadState(2), test.bits);
    EXPECT_EQ(ReadJoypadState(1), 0);
  }
}

TEST_P(InputJoypadTest, PadsThatDoNotExistReadNothing) {
  Set(0, PadAt(-32768, 0, 1));
  EXPECT_NE(ReadJoypadState(1), 0);
  // Only codes 1 and 2 name attached pads here; 0, negative codes and codes past the pad count
  // read 0.
  for (int padCode : {0, 3, 16, 17, 100, -5}) {
    SCOPED_TRACE(padCode);
    EXPECT_EQ(ReadJoypadState(padCode), 0);
  }
  EXPECT_EQ(CheckAnyInput(2), -1);
}

INSTANTIATE_TEST_SUITE_P(Paths, InputJoypadTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Multimedia" : "DirectInput";
                         });

class InputMultimediaJoystickTest : public wqtest::LibraryTest {};

// Position 10000 reads -389, as in the mapping table, and 20000 lies in the dead middle band. Only
// one pad is attached, so polling index 16 fails and the log reports one pad.
TEST_F(InputMultimediaJoystickTest, AxesMapThroughTheDeadMiddleHalf) {
  ASSERT_EQ(WqControlAttachPad("Stick"), 0);
  WqControlSetComClassAbsent(D_CLSID_DirectInput, true);
  WqControlSetComClassAbsent(D_CLSID_DirectInput8, true);
  ASSERT_EQ(StartLibrary(), 0);
  // Positions 10000 and 20000 of 0..65535.
  WqControlSetPad(0, PadAt(10000 - 32768, 20000 - 32768, 0));
  WqControlAdvanceVirtualClock(1000);
  ASSERT_EQ(PollJoypads(0), 0);
  EXPECT_EQ(Input().pads[0].state.lX, -389);
  EXPECT_EQ(Input().pads[0].state.lY, 0);
  EXPECT_EQ(PollJoypads(16), -1);
  EXPECT_NE(ReadLog().find("パッドの数は 1 個です"), std::string::npos);
}

}  // namespace
