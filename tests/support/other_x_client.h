// Another client of the X display, as a window manager or xdotool is: it
// closes a program's windows by destroying them.
#pragma once

#include <sys/types.h>

namespace wqtest {

// Destroys the shown windows that the process owns (by their _NET_WM_PID),
// from a connection of its own: how many it destroyed, or -1 without a
// display.
int DestroyShownWindowsOfProcess(pid_t process);

}  // namespace wqtest
