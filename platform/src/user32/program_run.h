// A run of the program, for the layer's replay settings from its
// environment (input script, frame captures): a run begins with the first
// window the process shows and lasts while that window exists. A process
// that runs a program's entry again after its window is gone (a test
// running the game twice) reads the settings again, as a new process would.
#pragma once

#include "platform/wintypes.h"

namespace wqplat {

// Called as a window is shown: when no run is going on, begins one with
// this window, restarting the frame captures and the environment's script.
void BeginProgramRunOnShow(HWND window);

}  // namespace wqplat
