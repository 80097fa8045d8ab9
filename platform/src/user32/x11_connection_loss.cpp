// Surviving a broken connection to the X display.
#include "user32/x11_connection_loss.h"

#include "platform/process_start.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace wqplat {
namespace {

// Set from Xlib's handlers, on whichever thread found the connection broken.
std::atomic<bool> connection_lost{false};
std::atomic<bool> loss_reported{false};
std::atomic<bool> loss_taken{false};

// Xlib calls this first, for any connection; the connections kept alive
// go on to KeepDisplayDead, the others to Xlib's exit.
int SayConnectionLost(Display* display) {
  if (!loss_reported.exchange(true)) {
    std::fprintf(stderr, "The connection to the X display \"%s\" was lost.\n", DisplayString(display));
  }
  return 0;
}

// Returning leaves the connection dead in Xlib's hands rather than ending
// the process.
void KeepDisplayDead(Display*, void*) { connection_lost.store(true); }

}  // namespace

void ReportLostX11Connections() { XSetIOErrorHandler(&SayConnectionLost); }

void SurviveLostX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorExitHandler(info.info.x11.display, &KeepDisplayDead, nullptr);
}

bool X11ConnectionLost() { return connection_lost.load(); }

bool TakeX11ConnectionLoss() { return connection_lost.load() && !loss_taken.exchange(true); }

}  // namespace wqplat

int WqProcessExitCode(int program_exit_code) { return wqplat::X11ConnectionLost() ? 1 : program_exit_code; }
