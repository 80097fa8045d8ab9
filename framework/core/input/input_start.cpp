// Starting and ending input, with DirectInput or through the window
// system's keyboard state and the multimedia joysticks.
#include "core/base/fatal_exit.h"
#include "core/base/runtime_libraries.h"
#include "core/input/input_devices.h"
#include "core/input/input_direct_input.h"
#include "core/input/input_state.h"
#include "core/window/message_pump.h"
#include "core/window/window_system_state.h"
#include "platform/mmsystem.h"

namespace {

// Events kept for buffered keyboard reads; failing to set it is only logged.
constexpr DWORD kKeyboardBufferSize = 100;

using JoyGetDevCapsFunction = MMRESULT (*)(UINT_PTR, LPJOYCAPSA, UINT);

// Zeroes the state, keeping the switches.
void ClearInputState() {
  InputState& input = Input();
  // The whole state is copied first, because the assignment below also zeroes the switches.
  const InputState kept = input;
  input = InputState{};
  input.noDirectInput = kept.noDirectInput;
  input.effectsOff = kept.effectsOff;
  input.directInputKeyboardAlways = kept.directInputKeyboardAlways;
  input.keyMapReady = kept.keyMapReady;
}

// Holds references; the temporaries passed at each call live until that call returns.
struct SystemDeviceSetup {
  const GUID& instance;
  const D_DIDATAFORMAT& format;
  const char* createFailure;
  const char* formatFailure;
  const char* levelFailure;
};

// Creates a system device, shared and in the background; any failure ends
// the program.
D_IDirectInputDevice7A* CreateSystemDevice(const SystemDeviceSetup& setup) {
  D_IDirectInputDevice7A* device = nullptr;
  if (FAILED(CreateDirectInputDevice(setup.instance, &device))) TerminateAndExit(setup.createFailure);
  if (FAILED(device->SetDataFormat(&setup.format))) TerminateAndExit(setup.formatFailure);
  // Non-exclusive and background, so the devices are shared with other programs and readable
  // without the focus.
  if (FAILED(device->SetCooperativeLevel(WindowSystem().mainWindow, D_DISCL_NONEXCLUSIVE | D_DISCL_BACKGROUND))) {
    TerminateAndExit(setup.levelFailure);
  }
  return device;
}

void StartMouse() {
  LogWrite("マウスデバイスの初期化... ");
  Input().mouse = CreateSystemDevice({D_GUID_SysMouse, D_c_dfDIMouse, "マウスデバイスの取得に失敗しました",
                                      "マウスデバイスのデータ形式の設定に失敗しました",
                                      "マウスデバイスの協調レベルの設定に失敗しました"});
  LogWrite("初期化成功\n");
}

// Returns false when the notification cannot be set up.
bool StartKeyboard() {
  InputState& input = Input();
  LogWrite("キーボードデバイスの初期化... ");
  input.keyboard = CreateSystemDevice({D_GUID_SysKeyboard, D_c_dfDIKeyboard, "キーボードデバイスの取得に失敗しました",
                                       "キーボードデバイスのデータ形式の設定に失敗しました",
                                       "キーボードデバイスの協調レベルの設定に失敗しました"});
  // D_DIPH_DEVICE with offset 0 applies the property to the whole device.
  D_DIPROPDWORD bufferSize{{sizeof(D_DIPROPDWORD), sizeof(D_DIPROPHEADER), 0, D_DIPH_DEVICE}, kKeyboardBufferSize};
  if (FAILED(input.keyboard->SetProperty(D_DIPROP_BUFFERSIZE, &bufferSize.diph))) {
    LogWrite("キーボードのプロパティ設定に失敗しました\n");
  }
  input.keyboardEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const HRESULT notified = input.keyboard->SetEventNotification(input.keyboardEvent);
  // D_DI_POLLEDDEVICE is accepted as success as well as D_DI_OK.
  if (notified != D_DI_OK && notified != D_DI_POLLEDDEVICE) {
    LogWrite("キーボードイベントのセットアップが失敗しました\n");
    return false;
  }
  // A second Acquire is tried before the fatal exit.
  if (FAILED(input.keyboard->Acquire()) && FAILED(input.keyboard->Acquire())) {
    TerminateAndExit("キーボードデバイスの取得に失敗しました");
  }
  LogWrite("初期化成功\n");
  // Starting at now makes a refresh in the same millisecond wait unless the event is signalled.
  input.keyboardReadTime = InputTimeMs();
  return true;
}

// Returns false when the window was closed while its messages were read
// (the program is to quit: there is no window to tie the devices to) or
// when the keyboard's notification failed.
bool StartDirectInputDevices() {
  InputState& input = Input();
  // The window is brought to the top before devices bind their cooperative level to it.
  BringWindowToTop(WindowSystem().mainWindow);
  if (MessagePump().processMessages() != 0) return false;
  SetupJoypads();
  StartMouse();
  if (!input.keyboardOffDirectInput && !StartKeyboard()) return false;
  LogWrite("DirectInput 関連の初期化は正常に終了しました\n");
  return true;
}

void StartWithoutDirectInput() {
  InputState& input = Input();
  const auto joyGetDevCaps = RuntimeEntry<JoyGetDevCapsFunction>(kRuntimeWinmm, "joyGetDevCapsA");
  int found = 0;
  // Stops at the first id that fails, and finds none when joyGetDevCapsA is missing; the count is
  // only logged.
  while (found < kMaxJoypads && joyGetDevCaps != nullptr) {
    JOYCAPSA caps{};
    if (joyGetDevCaps(static_cast<UINT_PTR>(found), &caps, sizeof caps) != JOYERR_NOERROR) break;
    // Z and R are read later only when the pad has both.
    input.pads[found].hasZAndR = (caps.wCaps & JOYCAPS_HASZ) && (caps.wCaps & JOYCAPS_HASR);
    ++found;
  }
  LogWriteFormat("パッドの数は %d 個です", found);
  input.mode = InputMode::kWindows;
  LogWrite("入力関連の初期化をしました\n");
  // Every id is polled: a pad plugged in later answers on its own.
  input.padCount = kMaxJoypads;
}

void EndKeyboard() {
  InputState& input = Input();
  if (input.keyboard != nullptr) {
    input.keyboard->Unacquire();
    input.keyboard->SetEventNotification(nullptr);
    input.keyboard->Release();
    input.keyboard = nullptr;
  }
  if (input.keyboardEvent != nullptr) CloseHandle(input.keyboardEvent);
  input.keyboardEvent = nullptr;
}

}  // namespace

int StartInput() {
  InputState& input = Input();
  // The starting flag prevents re-entry while a start is running; a started input is left alone.
  if (input.mode != InputMode::kNotStarted || input.starting) return 0;
  ClearInputState();
  input.starting = 1;
  int result = 0;
  if (!input.noDirectInput) {
    LogWrite("DirectInput関係初期化処理\n");
    IncreaseLogIndent();
    if (AcquireDirectInput()) {
      input.mode = InputMode::kDirectInput;
      // The mode stays kDirectInput even when device start-up fails.
      if (!StartDirectInputDevices()) result = -1;
    } else {
      LogWrite("DirectInput を使用しません。\n");
      // The flag makes the window-system path below run in this same call.
      input.noDirectInput = 1;
    }
    DecreaseLogIndent();
  }
  if (input.noDirectInput) StartWithoutDirectInput();
  // The map is filled only once, since keyMapReady survives ClearInputState, so a map changed by
  // the caller persists across restarts.
  if (!input.keyMapReady) {
    FillDefaultJoypadKeys();
    input.keyMapReady = 1;
  }
  input.starting = 0;
  return result;
}

int EndInput() {
  InputState& input = Input();
  // Nothing to end unless started; returns 0 without work.
  if (input.mode == InputMode::kNotStarted) return 0;
  if (input.mode == InputMode::kWindows) {
    LogWrite("入力関連の終了処理... 完了\n");
  } else {
    LogWrite("DirectInput 関連の終了処理... 完了\n");
    // Pads, keyboard and mouse are released before the DirectInput object they were created from.
    ReleaseJoypads();
    EndKeyboard();
    if (input.mouse != nullptr) input.mouse->Release();
    input.mouse = nullptr;
    ReleaseDirectInput();
  }
  // The next query finds input not started and restarts it through PrepareInputQuery.
  input.mode = InputMode::kNotStarted;
  return 0;
}

void SetDirectInputKeyboardAlways(int always) { Input().directInputKeyboardAlways = always != 0; }

int SetHookKeyFlag(int index, int on) {
  InputState& input = Input();
  (index == 0 ? input.hookKeyA : input.hookKeyB) = on != 0;
  return 0;
}

int ReacquireInputDevices() {
  InputState& input = Input();
  if (input.mode != InputMode::kDirectInput) return 0;
  const HWND window = WindowSystem().mainWindow;
  // Pads are exclusive in the foreground while the window is active, otherwise shared in the
  // background; the keyboard keeps its level and is only acquired again.
  const DWORD padLevel =
      WindowSystem().active ? D_DISCL_EXCLUSIVE | D_DISCL_FOREGROUND : D_DISCL_NONEXCLUSIVE | D_DISCL_BACKGROUND;
  for (int pad = 0; pad < input.padCount; ++pad) {
    D_IDirectInputDevice7A* device = input.pads[pad].device;
    device->Unacquire();
    device->SetCooperativeLevel(window, padLevel);
    device->Acquire();
  }
  if (input.keyboard != nullptr) {
    input.keyboard->Unacquire();
    input.keyboard->Acquire();
  }
  return 0;
}
