// The connection to the X display broken under the program: the server went
// away, or another client had it closed (as xkill does). Xlib would print
// its own line and end the process on the spot, mid-frame; instead the
// program hears it as a close of every window and shuts down what does not
// need the display, and the process still ends with code 1.
//
// After an I/O error Xlib and SDL go on with what the failed requests left
// unset, and SDL waits for events that never come: once the connection has
// broken, nothing may be asked of SDL's video or of Xlib. So each call that
// would reach the display asks X11ConnectionLost() first, which also looks
// at the connection's socket: a connection that broke since the last call
// is known before any request is made on it.
#pragma once

namespace wqplat {

// Once SDL's video runs on X11, before any window of the program's: takes
// charge of SDL's connection to the display. A connection that breaks is
// told by one line of ours on stderr naming the display, never by Xlib's,
// and the process lives on: Xlib drops from then on whatever is asked of
// that connection.
void WatchX11Connection();

// Whether the connection to the display has broken; from any thread. False
// off X11.
bool X11ConnectionLost();
// True once, on the first call after the connection broke.
bool TakeX11ConnectionLoss();

}  // namespace wqplat
