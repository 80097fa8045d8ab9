// The single-copy marks kept on the X server itself, beside the lock files
// (single_copy_lock.h): copies meet there however they reach the server and
// whatever their environment says, and two servers that share a display
// number stay two displays.
//
// A mark is an unmapped input-only window of this process's own connection
// to the server, carrying the mark's text in a property; the server destroys
// it with the connection, however the process ends. A connection that ends
// before the process (another client had it closed) is the display's loss
// (x11_connection_loss.h), which ends the process too. A search lists the
// root's windows while it holds the server to itself (a server grab), and
// makes its mark before letting go: of processes that search at once,
// exactly one finds none.
#pragma once

#include <string>

namespace wqplat {

// False when another client of the server has the mark; otherwise this
// process now has it (or already had) for the rest of its life, and it is
// true. True where the server cannot be asked (not on X11, no connection,
// the display lost): there is nobody to see.
bool ClaimX11Mark(const std::string& mark);

// The mark held while this process has windows under it: one more, one
// fewer. The mark goes with the last window unless it was claimed.
void HoldX11Mark(const std::string& mark);
void ReleaseX11Mark(const std::string& mark);

}  // namespace wqplat
