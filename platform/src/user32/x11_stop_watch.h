// A stop asked for while the X display does not answer (the server hung or
// stopped, or another client holds it to itself for longer than a display
// is waited for): the program would wait inside a display call for ever,
// from its first connection to the display on (SDL's start, the one-copy
// check) to its end. Once a stop has been asked for and the program has
// not ended, the display is asked now and then whether it still answers a
// new connection, for as long as the program waits for an answer at its
// start (X11AnswerWait); when it does not, the program gives it up
// (GiveUpSilentDisplay): before any window has been shown the stop has
// nothing to close and the process ends there, else the program goes on
// ending without the display.
#pragma once

#include <string>

namespace wqplat {

// Starts watching, from before the program's first connection to `display`
// (a DISPLAY value) on; nothing in a program that takes no termination
// signals as a stop.
void WatchStopOnX11Display(const std::string& display);

}  // namespace wqplat
