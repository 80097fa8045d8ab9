// Beginning a program run when its first window is shown.
#include "user32/program_run.h"

#include <mutex>

#include "platform/user32.h"
#include "user32/frame_capture.h"
#include "user32/input_script.h"

namespace wqplat {

void BeginProgramRunOnShow(HWND window) {
  static std::mutex lock;
  // Window handles are never given out twice, so a handle that is no
  // longer a window means the run has ended.
  static HWND run_window = nullptr;
  {
    std::lock_guard guard(lock);
    if (run_window != nullptr && IsWindow(run_window)) return;
    run_window = window;
  }
  RestartFrameCapture();
  StartEnvironmentInputScript(window);
}

}  // namespace wqplat
