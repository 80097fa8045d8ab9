// Puts back, after each test of a framework test executable, the
// framework's process-wide settings and flags that tests change: the
// library ended, and the quit flag, the renderer choice, the screen mode
// and its background colour as they were. Built into every framework test
// executable (an interface source of the support library), so that it
// registers itself before main.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_settings.h"
#include "support/process_state_restorer.h"

namespace {

class FrameworkStateRestorer : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    quit_ = WindowSystem().quit;
    hardware_renderer_ = GetUseHardwareRenderer();
    screen_ = Screen();
    background_ = GetScreenBackgroundColor();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    EndLibrary();  // when a test stopped before its own end
    WindowSystem().quit = quit_;
    SetUseHardwareRenderer(hardware_renderer_);
    Screen() = screen_;
    SetScreenBackgroundColor(background_);
  }

 private:
  int quit_ = 0;
  int hardware_renderer_ = 1;
  ScreenSettings screen_{};
  std::uint32_t background_ = 0;
};

[[maybe_unused]] const bool registered = [] {
  wqtest::AddStateRestorer(std::make_unique<FrameworkStateRestorer>());
  return true;
}();

}  // namespace
