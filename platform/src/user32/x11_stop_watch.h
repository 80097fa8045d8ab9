// A stop asked for while the X display does not answer (the server hung or
// stopped): the program would wait inside a display call for ever. Once a
// stop has been asked for and the program has not ended, the display is
// asked now and then whether it still answers; when it does not, the
// program goes on ending without it (GiveUpSilentDisplay).
#pragma once

#include <string>

namespace wqplat {

// Starts watching, once SDL's connection to `display` is watched
// (WatchX11Connection); nothing in a program that takes no termination
// signals as a stop.
void WatchStopOnX11Display(const std::string& display);

}  // namespace wqplat
