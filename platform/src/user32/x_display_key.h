// Which X server a DISPLAY names, whatever its spelling: the key under which
// the second-instance locks of one display meet.
#pragma once

#include <string>

namespace wqplat {

// ":N" for a server on this machine (no host, "unix", "localhost", a
// loopback address, or `this_host`, the name gethostname gives), N the
// display number as the X library reads it (":07", ":+7" and ": 7" are all
// 7); "host:N" for one on another host, its name case-folded
// ("[address]:N" for an IPv6 address). The screen never counts. A DISPLAY
// the library does not take keeps its own text, less any screen.
std::string XDisplayKey(const std::string& display, const std::string& this_host);

// The key of a DISPLAY on this machine as gethostname names it.
std::string XDisplayKey(const std::string& display);

}  // namespace wqplat
