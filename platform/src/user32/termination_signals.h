// SIGTERM, SIGINT and SIGHUP (a closed terminal) end a program with windows
// the way closing its windows does, so that it shuts down through its own
// close path rather than mid-frame.
#pragma once

namespace wqplat {

// Whether a stop was asked for and has not yet closed a window.
bool TerminationRequestPending();

// Waits until a stop has been asked for (at once when it has been); false,
// at once, in a program that does not take the signals as a stop.
bool AwaitTerminationRequest();

// The request closed the program's windows: the stop is under way, and
// further signals change nothing.
void NoteTerminationRequestDelivered();

// The request came while the program had nothing yet to close (it was
// still reaching its display): the process ends at once, with exit code 0
// as after any stop.
[[noreturn]] void EndOnTerminationRequest();

}  // namespace wqplat
