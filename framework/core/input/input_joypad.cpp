// Pads: polled at most once per millisecond, through DirectInput or the
// multimedia joystick functions, and read as direction and button bits,
// optionally merged with the pad's keys.
#include "core/base/runtime_libraries.h"
#include "core/input/input_devices.h"
#include "core/input/input_query.h"
#include "core/input/input_state.h"
#include "core/window/message_pump.h"
#include "platform/mmsystem.h"

namespace {

// Bit of a pad code that merges the pad's mapped keys into the result; the other bits hold the
// 1-based pad number, so 0x1001 reads pad 1 together with map 0's keys.
constexpr int kKeyMapFlag = 0x1000;
// Buttons read per pad; they fill result bits 4 to 27, after the four direction bits.
constexpr int kReadButtons = 24;

using JoyGetPosExFunction = MMRESULT (*)(UINT, LPJOYINFOEX);

// Zero timeout, so this only tests the event; a null event counts as not signalled.
bool EventSignalled(HANDLE event) { return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

int PollDirectInputPad(JoypadRecord& pad) {
  if (pad.device == nullptr) return -1;
  const int now = InputTimeMs();
  const bool signalled = EventSignalled(pad.event);
  // A pad is read at most once per millisecond, unless its event says new data arrived.
  if (now == pad.lastPollTime && !signalled) return 0;
  D_DIJOYSTATE state;
  pad.device->Poll();
  if (FAILED(pad.device->GetDeviceState(sizeof state, &state))) {
    // Stops without a retry when pumping messages returns nonzero or input is no longer started.
    if (MessagePump().processMessages() != 0 || Input().mode == InputMode::kNotStarted) return -1;
    pad.device->Acquire();
    // A pad that still cannot be read keeps its last state.
    if (SUCCEEDED(pad.device->GetDeviceState(sizeof state, &state))) pad.state = state;
  } else {
    pad.state = state;
  }
  // The event is manual-reset, so it must be cleared here; otherwise every later call would see it
  // signalled and bypass the millisecond limit.
  if (signalled) ResetEvent(pad.event);
  pad.lastPollTime = now;
  return 0;
}

int PollMultimediaPad(int index, JoypadRecord& pad) {
  const int now = InputTimeMs();
  if (now == pad.lastPollTime) return 0;
  // The time is stored before the read, so a failed read is not retried in the same millisecond.
  pad.lastPollTime = now;
  const auto joyGetPosEx = RuntimeEntry<JoyGetPosExFunction>(kRuntimeWinmm, "joyGetPosEx");
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  // Cleared first, so a missing joyGetPosEx or a failed read reports no direction and no buttons.
  pad.state = D_DIJOYSTATE{};
  if (joyGetPosEx == nullptr || joyGetPosEx(static_cast<UINT>(index), &info) != JOYERR_NOERROR) return 0;
  pad.state.lX = MapJoystickAxis(info.dwXpos);
  pad.state.lY = MapJoystickAxis(info.dwYpos);
  if (pad.hasZAndR) {
    pad.state.lZ = MapJoystickAxis(info.dwZpos);
    pad.state.lRz = MapJoystickAxis(info.dwRpos);
  }
  for (int button = 0; button < kReadButtons; ++button) {
    // 0x80 matches DirectInput's pressed bit, so PadBits reads both sources alike.
    if ((info.dwButtons >> button) & 1u) pad.state.rgbButtons[button] = 0x80;
  }
  return 0;
}

// Bit 0 down (positive Y), 1 left, 2 right, 3 up, then one bit per button from bit 4; any nonzero
// axis counts, since the dead zone is applied before this.
int PadBits(const D_DIJOYSTATE& state) {
  int bits = 0;
  if (state.lX < 0) bits |= 1 << 1;
  if (state.lX > 0) bits |= 1 << 2;
  if (state.lY < 0) bits |= 1 << 3;
  if (state.lY > 0) bits |= 1 << 0;
  for (int button = 0; button < kReadButtons; ++button) {
    if (state.rgbButtons[button] & 0x80) bits |= 1 << (4 + button);
  }
  return bits;
}

int MappedKeyBits(int mapIndex) {
  RefreshKeyboardState();
  const InputState& input = Input();
  int bits = 0;
  for (int bit = 0; bit < kJoypadMapBits; ++bit) {
    for (int key : JoypadKeys()[mapIndex][bit]) {
      // Entries outside 0..255, including the unused -1, are skipped.
      if (key >= 0 && key < 256 && (input.keys[key] & 0x80)) bits |= 1 << bit;
    }
  }
  return bits;
}

}  // namespace

// Maps 0..65535 to -1000..1000 with 16384..49152 as centre; 8192 gives (8192-16384)*1000/16384 =
// -500, and 57344 gives 500.
int MapJoystickAxis(unsigned position) {
  constexpr int kLowDead = 16384;
  constexpr int kHighDead = 49152;
  constexpr int kSpan = 16384;
  const int value = static_cast<int>(position);
  if (value == 0) return -1000;
  if (value == 32767) return 0;
  if (value == 65535) return 1000;
  if (value < kLowDead) return (value - kLowDead) * 1000 / kSpan;
  if (value <= kHighDead) return 0;
  return (value - kHighDead) * 1000 / kSpan;
}

int PollJoypads(int index) {
  // Indices outside the pad array return -1 without reading.
  if (index < 0 || index >= kMaxJoypads) return -1;
  JoypadRecord& pad = Input().pads[index];
  return Input().mode == InputMode::kDirectInput ? PollDirectInputPad(pad) : PollMultimediaPad(index, pad);
}

int ReadJoypadState(int padCode) {
  int result = 0;
  if (!PrepareInputQuery(&result)) return result;
  const InputState& input = Input();
  const bool withKeys = (padCode & kKeyMapFlag) != 0;
  // Pad number minus one: code 1 is index 0, and code 0 or 0x1000 gives -1.
  const int index = (padCode & ~kKeyMapFlag) - 1;
  int bits = 0;
  // Only pads that exist are read, and only maps that exist: any other
  // number reads nothing.
  if (index >= 0 && index < input.padCount) {
    PollJoypads(index);
    bits = PadBits(input.pads[index].state);
  }
  const int mapIndex = index < 0 ? 0 : index;
  // Index -1 reads no pad but still reads map 0's keys, so 0x1000 returns keyboard bits alone;
  // lower indices read nothing.
  if (withKeys && index >= -1 && mapIndex < kMaxJoypads) bits |= MappedKeyBits(mapIndex);
  return bits;
}
