// Asking an X display once, without a word on stderr, whether this program
// may use it, and telling a person why not.
#pragma once

#include <string>

namespace wqplat {

enum class X11Answer {
  kAccepted,
  kNoServer,        // nothing answered at that address
  kRefused,         // the server answered no (in practice: not authorised)
  kNoSuchScreen,    // the server has no screen of the number named
  kNotADisplayName  // the text names no display
};

struct X11Probe {
  X11Answer answer = X11Answer::kNoServer;
  std::string refusal;  // the server's own words when it refused, one line
  int screen = 0;       // the screen the name asks for
};

// One connection attempt to `display` (a DISPLAY value), closed again.
X11Probe ProbeX11Display(const char* display);

// One line on stderr saying why `display` cannot be used, from its probe.
void TellUnusableX11Display(const char* display, const X11Probe& probe);

}  // namespace wqplat
