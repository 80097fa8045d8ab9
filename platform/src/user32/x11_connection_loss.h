// The connection to the X display broken under the program: the server went
// away, or another client had it closed (as xkill does). Xlib would print
// its own line and end the process on the spot, mid-frame; instead the
// program hears it as a close of every window and shuts down what does not
// need the display, and the process still ends with code 1.
//
// After an I/O error Xlib and SDL go on with what the failed requests left
// unset, and SDL waits for events that never come: once the connection has
// broken, nothing may be asked of SDL's video or of Xlib. So each call that
// would reach the display runs through CallOnDisplay, which asks
// X11ConnectionLost() first (it also looks at the connection's socket: a
// connection that broke since the last call is known before any request is
// made on it), and leaves the call at once when the connection breaks while
// the call is under way.
#pragma once

#include <type_traits>

namespace wqplat {

// Before the program first connects to the X display `display` (the
// DISPLAY value): a connection that breaks from then on is told by one line
// of ours on stderr naming the display, never by Xlib's, and a call on the
// display under way (CallOnDisplay) is left. Each connection SDL's video
// opens from then on (the display's, and the one SDL only sends its own
// wake-ups on) is watched: the end of any one is the display's loss, and
// when it breaks outside a call on the display the process lives on, Xlib
// dropping from then on whatever is asked of that connection.
void TellX11ConnectionLoss(const char* display);

// Once the single-copy marks have their connection to the display
// (x11_display_claim.h): the mark lasts as long as that connection and its
// window, so the connection's end, the server gone or another client
// having it closed (xkill on the mark), and the mark's destruction by
// another client (`mark_destroyed` tells), are the display's loss too,
// told and met as SDL's connection's.
void WatchX11MarkConnection(int socket, bool (*mark_destroyed)());

// What the program does once it has given up a display that stopped
// answering: end there and then, or go on ending without it.
enum class AfterGivingUp { kEndNow, kEndWithoutDisplay };

// The display stopped answering while the program ends: stderr says why in
// one line, and the process ends with code 1, at once or after the program
// has gone on without the display. For that, every connection to it is cut
// (x11_connection_sockets.h), so that a call waiting on one is left as
// after a loss. From any thread; nothing once the connection is lost.
void GiveUpSilentDisplay(AfterGivingUp after);

// Whether the connection to the display, or the marks', has broken; from
// any thread. False off X11.
bool X11ConnectionLost();
// True once, on the first call after the connection broke.
bool TakeX11ConnectionLoss();

// Runs `call(context)` unless the connection is known to be lost; true when
// it ran to its end. When Xlib, or a wait for a reply through xcb (the GL
// library's), finds the connection broken during the call, the call is left
// there and then, frames and all, and false comes back; the thread that met
// the loss hands the display back to the others.
bool RunUnlessConnectionBreaks(void (*call)(void*), void* context);

// Runs `call`, which reaches the display through SDL's video, Xlib or GL on
// a window, unless the connection is known to be lost: true when it ran to
// its end, false when it did not run or the connection broke during it.
// What `call` holds when it is left is never destroyed, so it must hold
// nothing that needs destroying: plain values and the calls themselves.
// Any thread may call the display so: the program sets the screen saver,
// the cursor and the clipboard from whichever thread it likes.
template <typename Call>
bool CallOnDisplay(Call&& call) {
  using Target = std::remove_reference_t<Call>;
  return RunUnlessConnectionBreaks([](void* target) { (*static_cast<Target*>(target))(); }, &call);
}

}  // namespace wqplat
