// Telling the X display's refusals that are no window's vanishing: the
// program goes on after them, but a refused request of its own (a bad
// value, a refused GL or extension request) is a fault somebody must hear
// of.
#pragma once

#include <X11/Xlib.h>

namespace wqplat {

// Says on stderr, in one line, which request the display refused and with
// which error; once for each kind (error, request and minor request). From
// an X error handler: it asks nothing of the display.
void ReportX11ErrorOnce(Display* display, const XErrorEvent& error);

}  // namespace wqplat
