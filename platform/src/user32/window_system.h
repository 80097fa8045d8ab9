// The window system underneath user32: SDL's video subsystem on the user's
// desktop (X or Wayland), started on first need. Without one no window can
// be made, as on a machine without a desktop.
#pragma once

#include <string>

namespace wqplat {

// Starts SDL video once; false (with one line on stderr saying why) when
// there is no display to talk to.
bool EnsureWindowSystem();
// Whether the display may be asked: the window system runs and its
// connection to the X display has not broken (x11_connection_loss.h).
bool WindowSystemReachable();

// The display the windows go to, as one session: "x11 :0", "wayland
// /run/user/1000/wayland-0", or the driver asked for in SDL_VIDEODRIVER.
// Empty without a display.
const std::string& WindowSystemDisplayName();

// The thread that created the first on-screen window reads the window
// system's events for every window, and turns a termination signal's
// request into closes of the windows; other threads get theirs through
// their queues.
void ClaimEventThread();
bool IsEventThread();

// A top-level window has been shown on the display: from then on a stop
// has a window to close. Without a lock, for the stop's watcher, which
// asks while another thread may hold the windows waiting on the display.
void NoteTopLevelWindowShown();
bool TopLevelWindowShown();

}  // namespace wqplat
