// The sockets of this process's connections to X servers, whoever made
// them: SDL through Xlib, the GL library on Xlib's connection, and the
// platform's own xcb connections (the single-copy mark, the probes of a
// display). Giving up a display that no longer answers cuts them all, the
// set-ups still waiting for the server's answer among them, so that nothing
// of the program's waits on it any longer and no attempt is left holding a
// socket.
//
// libxcb makes every connection through xcb_connect_to_fd, before the
// set-up is exchanged, and ends every one through xcb_disconnect, and it
// calls both as any library calls another's functions: the program's own
// definitions of both stand before libxcb's (the build exports them), note
// the socket, and hand the call on.
#pragma once

namespace wqplat {

// Whether the process has a connection to an X server open or being set
// up.
bool HasX11Connections();

// Shuts down the socket of every connection to an X server, and of each
// one made from now on as soon as it is made: whatever waits on one sees it
// end, as when the server goes. From any thread.
void CutX11Connections();

}  // namespace wqplat
