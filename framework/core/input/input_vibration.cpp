// Pad vibration: the wanted state of each pad, timed per frame, played on
// its constant-force effect, with the sine effect added at high power.
#include "core/input/input_devices.h"
#include "core/input/input_query.h"
#include "core/input/input_state.h"
#include "core/window/window_system_state.h"

namespace {

// StopVibration resets power to this value, and since it is above kSinePowerThreshold, a pad
// wanted again with no new power set plays the sine effect as well.
constexpr int kFullPower = 10000;
// The sine effect plays only while power is strictly above this: at 5000 only the constant-force
// effect runs, at 5001 both run.
constexpr int kSinePowerThreshold = 5000;

// Starts or stops one effect to match `wanted`.
void MatchEffect(D_IDirectInputEffect* effect, bool wanted, int& playing) {
  // A pad without this effect is skipped, and so is an effect whose playing flag already matches,
  // so Start is not issued again every frame.
  if (effect == nullptr || wanted == (playing != 0)) return;
  if (wanted) {
    effect->Start(1, 0);
  } else {
    effect->Stop();
  }
  // The flag stores 1 or 0, which the next call compares against.
  playing = wanted;
}

void StopVibration(JoypadVibration& vibration) {
  vibration.wanted = 0;
  vibration.power = kFullPower;
}

}  // namespace

int SetJoypadEffect() {
  InputState& input = Input();
  // Only DirectInput mode has effects; other modes return 0 and leave every pad as it is.
  if (input.mode != InputMode::kDirectInput) return 0;
  const bool active = WindowSystem().active != 0;
  for (int index = 0; index < input.padCount; ++index) {
    JoypadRecord& pad = input.pads[index];
    JoypadVibration& vibration = pad.vibration;
    // While the window is inactive, effects are stopped but wanted is kept, so they start again
    // once the window is active.
    const bool vibrating = active && vibration.wanted;
    MatchEffect(pad.constantEffect, vibrating, vibration.constantPlaying);
    MatchEffect(pad.sineEffect, vibrating && vibration.power > kSinePowerThreshold, vibration.sinePlaying);
  }
  return 0;
}

int UpdateJoypadVibration() {
  InputState& input = Input();
  const int now = InputTimeMs();
  for (int index = 0; index < input.padCount; ++index) {
    JoypadVibration& vibration = input.pads[index].vibration;
    // A negative duration is never counted down here, so such a vibration is not timed out by this
    // loop.
    if (vibration.wanted && vibration.durationMs >= 0) {
      const int elapsed = now - vibration.lastTime;
      // A clock that reads earlier than lastTime adds nothing. For example, lastTime 1000 and now
      // 1016 add 16, and with durationMs 500 the stop comes on the update where elapsedMs reaches
      // 500.
      vibration.elapsedMs += elapsed > 0 ? elapsed : 0;
      if (vibration.elapsedMs >= vibration.durationMs) StopVibration(vibration);
    }
    // lastTime moves on every update, even for pads that are not vibrating, so a pad that starts
    // vibrating counts only the time since the previous update.
    vibration.lastTime = now;
  }
  // Timing runs before the effects are matched, so a pad that just timed out is stopped on the
  // same frame.
  return SetJoypadEffect();
}

int CancelJoypadEffect(int padCode) {
  int result = 0;
  // When PrepareInputQuery refuses, the result it wrote is returned as it is.
  if (!PrepareInputQuery(&result)) return result;
  InputState& input = Input();
  // Pad codes start at 1: code 1 is pads[0]. A code outside the pads returns 0 and changes
  // nothing.
  const int index = padCode - 1;
  if (index < 0 || index >= input.padCount) return 0;
  JoypadVibration& vibration = input.pads[index].vibration;
  if (vibration.wanted) {
    StopVibration(vibration);
    // The stop reaches the device at once, not at the next UpdateJoypadVibration.
    SetJoypadEffect();
  }
  return 0;
}
