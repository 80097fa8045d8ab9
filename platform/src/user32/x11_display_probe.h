// Asking an X display once, without a word on stderr, whether this program
// may use it, and telling a person why not.
#pragma once

#include <string>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals

namespace wqplat {

enum class X11Answer {
  kAccepted,
  kNoServer,         // nothing answered at that address
  kSilent,           // the connection was taken, but no answer came in time
  kRefused,          // the server answered no (in practice: not authorised)
  kNoSuchScreen,     // the server has no screen of the number named
  kNotADisplayName,  // the text names no display
  kStopped           // a stop was asked for before the display answered
};

struct X11Probe {
  X11Answer answer = X11Answer::kNoServer;
  // One line: the server's own words when it refused; SDL's when the
  // server took the program but SDL's video could not start on it.
  std::string reason;
  int screen = 0;                            // the screen the name asks for
  std::chrono::milliseconds answer_wait{0};  // how long a silent display was given
};

// One connection attempt to `display` (a DISPLAY value), closed again,
// waiting at most `answer_wait` for the server's answer, and no longer once
// a termination signal asks the program to stop.
X11Probe ProbeX11Display(const char* display, std::chrono::milliseconds answer_wait);

// Whether the server at `display` answers a new connection within
// `answer_wait`, whatever it answers (a connection nothing takes counts: a
// connection to a server that went away ends by itself); a stop asked for
// does not end the wait. Stderr is left alone: this is for a server that took the program
// before, which has no reason to refuse it now.
bool X11DisplayAnswers(const char* display, std::chrono::milliseconds answer_wait);

// One line on stderr saying why `display` cannot be used, from its probe.
void TellUnusableX11Display(const char* display, const X11Probe& probe);

}  // namespace wqplat
