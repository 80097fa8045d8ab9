// Reading keyboard, mouse and pad state into each device's data format.
#include "dinput/device_states.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dinput/dik_scancodes.h"
#include "platform/user32.h"
#include "user32/keyboard_state.h"

namespace wqplat {

// Maps an SDL axis value onto the set range: the dead zone (0..10000, clamped) is cut from the
// middle and the rest is stretched to full travel. E.g. 16384 with dead zone 1000 and range
// 0..65535 gives live 0.4445, then lround(32767.5 + 0.4445 * 32767.5) = 47331. A dead zone of
// 10000 makes every position read 0 live, so the division by 1 - dead never runs with zero.
LONG ScaleAxis(int sdl_value, const AxisSetting& setting) {
  double position = std::clamp(sdl_value / 32767.0, -1.0, 1.0);
  double dead = std::min(setting.dead_zone, 10000u) / 10000.0;
  double magnitude = std::abs(position);
  double live = magnitude <= dead ? 0.0 : (magnitude - dead) / (1.0 - dead);
  double middle = (static_cast<double>(setting.min) + setting.max) / 2.0;
  double half = (static_cast<double>(setting.max) - setting.min) / 2.0;
  return static_cast<LONG>(std::lround(middle + std::copysign(live, position) * half));
}

// The buffer is cleared first so released keys read 0; pressed keys get 0x80, and scan codes with
// no DirectInput code (0) are skipped.
void ReadKeyboardKeys(BYTE keys[256]) {
  std::memset(keys, 0, 256);
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    int dik = DikOfScancode(scancode);
    if (dik != 0 && IsScancodeDown(scancode)) keys[dik] = 0x80;
  }
}

void ReadMouse(MouseTracker* tracker, D_DIMOUSESTATE* state) {
  POINT cursor{};
  GetCursorPos(&cursor);
  int wheel_steps = WheelStepTotal();
  // The tracker is seeded with the current cursor and wheel, so the first read after a start
  // reports zero motion.
  if (!tracker->started) {
    *tracker = MouseTracker{true, cursor, wheel_steps};
  }
  state->lX = cursor.x - tracker->cursor.x;
  state->lY = cursor.y - tracker->cursor.y;
  // Wheel steps are counted in WHEEL_DELTA units: two steps up since the last read give 240.
  state->lZ = (wheel_steps - tracker->wheel_steps) * WHEEL_DELTA;
  tracker->cursor = cursor;
  tracker->wheel_steps = wheel_steps;
  constexpr BYTE kButtons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1};
  std::memset(state->rgbButtons, 0, sizeof state->rgbButtons);
  for (int button = 0; button < 4; ++button) {
    if (IsVirtualKeyDown(kButtons[button])) state->rgbButtons[button] = 0x80;
  }
}

void ReadJoystick(const PadState& pad, const AxisSettings& axes, D_DIJOYSTATE* state) {
  *state = D_DIJOYSTATE{};
  // The six axis fields in DIJOYSTATE order, so pad.axes[i] lands in the i-th field and the two
  // values after them feed the sliders.
  LONG* const axis_fields[kJoystickAxes] = {&state->lX, &state->lY, &state->lZ, &state->lRx, &state->lRy, &state->lRz};
  for (int axis = 0; axis < kJoystickAxes; ++axis) {
    *axis_fields[axis] = ScaleAxis(pad.axes[axis], axes[axis]);
  }
  // Sliders keep the default range.
  for (int slider = 0; slider < 2; ++slider) {
    state->rglSlider[slider] = ScaleAxis(pad.axes[kJoystickAxes + slider], AxisSetting{});
  }
  for (int hat = 0; hat < kPadHats; ++hat) {
    int angle = HatAngle(pad.hats[hat]);
    // A hat at rest (negative angle) reads as the centred value 0xFFFFFFFF.
    state->rgdwPOV[hat] = angle < 0 ? 0xFFFFFFFFu : static_cast<DWORD>(angle);
  }
  for (int button = 0; button < kPadButtons; ++button) {
    // Bit i of the pad's button mask sets rgbButtons[i] to 0x80; the rest stay 0 from the reset
    // above.
    if ((pad.buttons >> button) & 1u) state->rgbButtons[button] = 0x80;
  }
}

}  // namespace wqplat
