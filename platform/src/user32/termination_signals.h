// SIGTERM, SIGINT and SIGHUP (a closed terminal) end a program with windows
// the way closing its windows does, so that it shuts down through its own
// close path rather than mid-frame.
#pragma once

namespace wqplat {

// Catches the three signals (once; a signal the process was started ignoring
// stays ignored). A second signal of the same kind ends the process at
// once, for a program that no longer reads its messages.
void CloseWindowsOnTerminationSignals();

// True once for each time a signal came since the last call.
bool TakeTerminationRequest();

}  // namespace wqplat
