// Which X server a DISPLAY names, whatever its spelling: the key under which
// the second-instance locks of one display meet.
#pragma once

#include <string>

namespace wqplat {

// ":N" for the server on this machine's local socket (no host, or "unix"
// as protocol or host), N the display number as the X library reads it
// (":07", ":+7" and ": 7" are all 7); "host:N" for one reached over the
// network, its name case-folded ("[address]:N" for an IPv6 address): a
// network name may lead to this machine's server or to another one (a
// forwarded display), which only the server itself can tell
// (x11_display_claim.h). The screen never counts. A DISPLAY the library
// does not take keeps its own text, less any screen.
std::string XDisplayKey(const std::string& display);

}  // namespace wqplat
