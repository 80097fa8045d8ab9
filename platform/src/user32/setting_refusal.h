// Ending the process over a replay setting from the environment that it
// cannot use, as a program ends over a wrong command line.
#pragma once

#include <string>

namespace wqplat {

// Writes "<variable>: <why>" as one line on stderr and ends the process
// with exit code 2.
[[noreturn]] void RefuseReplaySetting(const char* variable, const std::string& why);

}  // namespace wqplat
