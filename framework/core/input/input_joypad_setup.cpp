// Pads through DirectInput: each attached game controller is created,
// given the joystick format, a range of -1000..1000 with a dead zone on
// its axes, its two vibration effects and a notification event.
#include "core/base/string_utils.h"
#include "core/input/input_devices.h"
#include "core/input/input_direct_input.h"
#include "core/input/input_state.h"
#include "core/window/window_system_state.h"

namespace {

// The range each axis reports; the dead zone is in DirectInput's ten-thousandths of that range, so
// 3500 leaves 35% around the centre as zero.
constexpr LONG kAxisRange = 1000;
constexpr DWORD kDeadZone = 3500;
constexpr DWORD kEffectMagnitude = 10000;
constexpr DWORD kFullPower = 10000;

// Null failure messages mean a failure on that axis is ignored.
struct AxisSetup {
  DWORD offset;
  const char* rangeFailure;  // null: a failure is ignored
  const char* deadZoneFailure;
};

// Only X and Y carry messages, so only they can reject a pad; Z and the rotations may be absent.
constexpr AxisSetup kAxes[] = {
    {D_DIJOFS_X, "ジョイパッドデバイスのＸ軸関係の設定に失敗しました\n",
     "ジョイパッドデバイスのＸ軸の無効ゾーンの設定に失敗しました\n"},
    {D_DIJOFS_Y, "ジョイパッドデバイスのＹ軸関係の設定に失敗しました\n",
     "ジョイパッドデバイスのＹ軸の無効ゾーンの設定に失敗しました\n"},
    {D_DIJOFS_Z, nullptr, nullptr},
    {D_DIJOFS_RX, nullptr, nullptr},
    {D_DIJOFS_RY, nullptr, nullptr},
    {D_DIJOFS_RZ, nullptr, nullptr},
};

D_DIPROPHEADER AxisHeader(DWORD size, DWORD offset) {
  // By-offset header: the offset names the axis inside the joystick data format.
  return D_DIPROPHEADER{size, sizeof(D_DIPROPHEADER), offset, D_DIPH_BYOFFSET};
}

// Range on every axis, then the dead zone; false when X or Y refuses.
bool SetUpAxes(D_IDirectInputDevice7A* device) {
  // Every range is set before any dead zone.
  for (const AxisSetup& axis : kAxes) {
    D_DIPROPRANGE range{AxisHeader(sizeof(D_DIPROPRANGE), axis.offset), -kAxisRange, kAxisRange};
    if (FAILED(device->SetProperty(D_DIPROP_RANGE, &range.diph)) && axis.rangeFailure != nullptr) {
      LogWrite(axis.rangeFailure);
      return false;
    }
  }
  for (const AxisSetup& axis : kAxes) {
    D_DIPROPDWORD deadZone{AxisHeader(sizeof(D_DIPROPDWORD), axis.offset), kDeadZone};
    if (FAILED(device->SetProperty(D_DIPROP_DEADZONE, &deadZone.diph)) && axis.deadZoneFailure != nullptr) {
      LogWrite(axis.deadZoneFailure);
      return false;
    }
  }
  return true;
}

D_IDirectInputEffect* CreateEffect(D_IDirectInputDevice7A* device, REFGUID type, DWORD coordinates, void* parameters,
                                   DWORD parametersSize) {
  // Both effects act on X and Y with a zero direction; these stack arrays are only read during the
  // CreateEffect call.
  DWORD axes[2] = {D_DIJOFS_X, D_DIJOFS_Y};
  LONG direction[2] = {0, 0};
  D_DIEFFECT effect{};
  effect.dwSize = sizeof effect;
  effect.dwFlags = coordinates | D_DIEFF_OBJECTOFFSETS;
  // INFINITE plays until stopped.
  effect.dwDuration = INFINITE;
  effect.dwGain = kEffectMagnitude;
  effect.dwTriggerButton = D_DIEB_NOTRIGGER;
  effect.cAxes = 2;
  effect.rgdwAxes = axes;
  effect.rglDirection = direction;
  effect.cbTypeSpecificParams = parametersSize;
  effect.lpvTypeSpecificParams = parameters;
  D_IDirectInputEffect* created = nullptr;
  // Null on failure, leaving the pad usable without that effect.
  return SUCCEEDED(device->CreateEffect(type, &effect, &created, nullptr)) ? created : nullptr;
}

void CreateVibrationEffects(JoypadRecord& pad) {
  // Full magnitude with zero offset, phase and period.
  D_DIPERIODIC periodic{kEffectMagnitude, 0, 0, 0};
  pad.sineEffect = CreateEffect(pad.device, D_GUID_Sine, D_DIEFF_POLAR, &periodic, sizeof periodic);
  D_DICONSTANTFORCE constant{static_cast<LONG>(kEffectMagnitude)};
  pad.constantEffect = CreateEffect(pad.device, D_GUID_ConstantForce, D_DIEFF_CARTESIAN, &constant, sizeof constant);
  // Only the constant effect's failure is logged; a missing sine effect is silent.
  if (pad.constantEffect == nullptr) LogWrite("周期的エフェクトの作成に失敗しました。\n");
}

// Takes the pointer by reference so it is nulled after Release, which makes a second call do
// nothing.
void ReleaseEffect(D_IDirectInputEffect*& effect) {
  if (effect == nullptr) return;
  effect->Stop();
  effect->Release();
  effect = nullptr;
}

// Sets up the device in the next pad record; false (and the record left
// empty) when the pad is skipped.
bool AddJoypadDevice(D_LPCDIDEVICEINSTANCEA instance) {
  InputState& input = Input();
  // Uses the slot at padCount; JoypadFound stops enumeration once all kMaxJoypads slots are full,
  // so this index stays in range.
  JoypadRecord& pad = input.pads[input.padCount];
  if (FAILED(CreateDirectInputDevice(instance->guidInstance, &pad.device))) {
    LogWrite("入力装置の取得に失敗しました\n");
    return false;
  }
  // MAX_PATH - 1 leaves room for the terminator.
  StringCopyN(pad.instanceName, instance->tszInstanceName, MAX_PATH - 1);
  StringCopyN(pad.productName, instance->tszProductName, MAX_PATH - 1);
  IncreaseLogIndent();
  LogWriteFormat("デバイスの登録名:%s", pad.instanceName);
  LogWriteFormat("デバイスの製品登録名:%s", pad.productName);
  DecreaseLogIndent();
  bool added = false;
  if (FAILED(pad.device->SetDataFormat(&D_c_dfDIJoystick))) {
    LogWrite("ジョイパッドデバイスではありませんでした、又は設定に失敗しました\n");
  } else {
    // A refused cooperative level is only logged; the pad may still be added.
    if (FAILED(pad.device->SetCooperativeLevel(WindowSystem().mainWindow, D_DISCL_EXCLUSIVE | D_DISCL_FOREGROUND))) {
      LogWrite("ジョイパッドデバイスの協調レベルの設定に失敗しました\n");
    }
    added = SetUpAxes(pad.device);
  }
  if (added) {
    if (!input.effectsOff) CreateVibrationEffects(pad);
    // Vibration starts idle at full power.
    pad.vibration = JoypadVibration{0, static_cast<int>(kFullPower), 0, 0, 0, 0, 0};
    // Manual-reset and unsignalled; PollDirectInputPad resets it after each signalled read.
    pad.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (pad.event == nullptr || FAILED(pad.device->SetEventNotification(pad.event))) {
      LogWrite("ジョイパッドイベントのセットアップが失敗しました\n");
      added = false;
    }
  }
  if (!added) {
    ReleaseEffect(pad.sineEffect);
    ReleaseEffect(pad.constantEffect);
    if (pad.event != nullptr) CloseHandle(pad.event);
    pad.device->Release();
    // The record is zeroed and padCount is unchanged, so the next device reuses this slot.
    pad = JoypadRecord{};
    return false;
  }
  pad.device->Acquire();
  pad.addedHalf = 0.5;
  // padCount rises only for a fully set-up pad.
  ++input.padCount;
  LogWrite("ジョイパッドの追加は正常に終了しました\n");
  return true;
}

BOOL JoypadFound(D_LPCDIDEVICEINSTANCEA instance, LPVOID) {
  LogWrite("入力装置を見つけました\n");
  AddJoypadDevice(instance);
  // Enumeration continues until every slot is filled.
  return Input().padCount < kMaxJoypads ? D_DIENUM_CONTINUE : D_DIENUM_STOP;
}

}  // namespace

int SetupJoypads() {
  // Earlier pads are released first, so repeated setup restarts from slot 0.
  ReleaseJoypads();
  LogWrite("ジョイパッドの初期化... \n");
  EnumGameControllers(JoypadFound, nullptr);
  LogWrite("ジョイパッドの初期化は正常に終了しました\n");
  return 0;
}

int ReleaseJoypads() {
  InputState& input = Input();
  // In other modes the pad records hold no DirectInput objects to release.
  if (input.mode != InputMode::kDirectInput) return 0;
  for (int index = 0; index < input.padCount; ++index) {
    JoypadRecord& pad = input.pads[index];
    pad.device->Unacquire();
    pad.device->SetEventNotification(nullptr);
    ReleaseEffect(pad.sineEffect);
    ReleaseEffect(pad.constantEffect);
    pad.device->Release();
    // The event is closed only after the device's notification was cleared above.
    if (pad.event != nullptr) CloseHandle(pad.event);
    pad = JoypadRecord{};
  }
  input.padCount = 0;
  return 0;
}
