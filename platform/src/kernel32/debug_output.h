// The debugger output (OutputDebugStringA) goes to stderr for a person at
// a terminal: whole lines, each written at once so that nothing else on
// stderr lands inside one, ending in a bare line feed, in the terminal's
// character set. A program writes one line in several pieces; the pieces
// wait here until their line ends.
#pragma once

namespace wqplat {

// Writes out a line still waiting for its end, ended. Runs by itself when
// the process exits normally; ExitProcess calls it.
void FlushDebugOutput();

}  // namespace wqplat
