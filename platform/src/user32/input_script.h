// Input scripts of the controls (see platform/control/input.h): key states from a
// text file, applied frame by frame as the keyboard is read.
#pragma once

#include "platform/wintypes.h"

namespace wqplat {

// Injects the key changes of every script frame that has come.
void ApplyDueInputScript();

// When a program run begins (program_run.h): starts the script that
// WQ_INPUT_SCRIPT names (a path of the Linux file system), as the layer's
// own setting from its environment. A script that cannot be read or has a
// malformed line ends the process with exit code 2 and one line on stderr
// naming the path or the line and why.
void StartEnvironmentInputScript(HWND window);

}  // namespace wqplat
