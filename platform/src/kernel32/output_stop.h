// WQ_STOP_AT_OUTPUT: a test's hold on the program at a step of its own
// choosing. When the debugger output first holds the text the variable
// names (UTF-8), the process stops itself (SIGSTOP) right after writing
// that output, so that whoever started it acts at exactly that step and
// then lets it go on (SIGCONT).
#pragma once

#include <string_view>

namespace wqplat {

// Whether the output not yet written out (code page 932, from the start of
// its line) holds the text, the first time it does; false ever after, and
// always without the variable.
bool ReachesOutputStop(std::string_view line);

// Stops the process until it is continued.
void StopAtOutput();

}  // namespace wqplat
