// The debugger output (OutputDebugStringA) goes to stderr for a person at
// a terminal: whole lines, each written at once so that nothing else on
// stderr lands inside one, ending in a bare line feed, in the terminal's
// character set. A program writes one line in several pieces; the pieces
// wait here until their line ends.
#pragma once

#include <string_view>

namespace wqplat {

// Writes out a line still waiting for its end, ended. Runs by itself when
// the process exits normally; ExitProcess calls it.
void FlushDebugOutput();

// Writes a line of the system's own (UTF-8, without its line feed) on a
// line of its own, before a line still waiting for its end, which stays
// whole. The same line twice in a row is written once, so a program that
// retries an open is told its cause once.
void WriteSystemLine(std::string_view line);

}  // namespace wqplat
