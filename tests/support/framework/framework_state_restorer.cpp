// Puts back, after each test of a framework test executable, the
// framework's process-wide settings and flags that tests change: the
// library ended, graph handles taken without it freed, and as they were the
// window and system state (settings made before start-up, the quit flag,
// the main window an ended library still names), the log's folder (which
// the first start of a process fixes), the click log, the renderer choice,
// the screen mode and its background colour, the input switches and key
// map that the framework keeps across starts, and the device state cache
// that tests with a recording device read. Each test also starts with the
// lower floors' hooks installed as the library's start installs them, since
// many start one floor alone. Built into every framework test executable
// (an interface source of the support library), so that it registers
// itself before main.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/input/input_state.h"
#include "core/window/cursor_services.h"
#include "core/window/window_system_state.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_settings.h"
#include "support/process_state_restorer.h"
#include "system/floor_hooks.h"

namespace {

// The switches InputState keeps across starts.
struct InputSwitches {
  int noDirectInput;
  int effectsOff;
  int directInputKeyboardAlways;
  int keyMapReady;
};

InputSwitches ReadInputSwitches() {
  const InputState& input = Input();
  return {input.noDirectInput, input.effectsOff, input.directInputKeyboardAlways, input.keyMapReady};
}

void WriteInputSwitches(const InputSwitches& switches) {
  InputState& input = Input();
  input.noDirectInput = switches.noDirectInput;
  input.effectsOff = switches.effectsOff;
  input.directInputKeyboardAlways = switches.directInputKeyboardAlways;
  input.keyMapReady = switches.keyMapReady;
}

// The library's end deletes every graph; handles a test took without
// starting it have no picture and only their records to free.
void FreeGraphHandlesLeft() {
  for (int slot = GraphSlotEnd() - 1; slot >= 0; --slot) {
    if (const GraphRecord* record = GraphRecordAt(slot)) FreeGraphHandle(record->handle);
  }
}

class FrameworkStateRestorer : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    InstallFloorHooks();
    window_ = WindowSystem();
    log_folder_ = GetLogFolder();
    clicks_ = MouseClicks();
    hardware_renderer_ = GetUseHardwareRenderer();
    screen_ = Screen();
    background_ = GetScreenBackgroundColor();
    input_ = ReadInputSwitches();
    std::memcpy(joypad_keys_, JoypadKeys(), sizeof(joypad_keys_));
    device_cache_ = DeviceCache();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    EndLibrary();  // when a test stopped before its own end
    FreeGraphHandlesLeft();
    WindowSystem() = window_;
    SetLogFolder(log_folder_.c_str());
    MouseClicks() = clicks_;
    SetUseHardwareRenderer(hardware_renderer_);
    Screen() = screen_;
    SetScreenBackgroundColor(background_);
    WriteInputSwitches(input_);
    std::memcpy(JoypadKeys(), joypad_keys_, sizeof(joypad_keys_));
    DeviceCache() = device_cache_;
  }

 private:
  int hardware_renderer_ = 1;
  ScreenSettings screen_{};
  std::uint32_t background_ = 0;
  WindowSystemState window_{};
  std::string log_folder_;
  MouseClickLog clicks_{};
  InputSwitches input_{};
  JoypadKeyMap joypad_keys_{};
  DeviceStateCache device_cache_{};
};

[[maybe_unused]] const bool registered = [] {
  wqtest::AddStateRestorer(std::make_unique<FrameworkStateRestorer>());
  return true;
}();

}  // namespace
