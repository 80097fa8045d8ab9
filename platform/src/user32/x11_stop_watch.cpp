// Ending without an X display that stopped answering once a stop was asked for.
#include "user32/x11_stop_watch.h"

#include <system_error>
#include <thread>

#include "user32/termination_signals.h"
#include "user32/x11_connection_loss.h"
#include "user32/x11_display_probe.h"

namespace wqplat {
namespace {

// A program ends within moments of a stop; one still running after that
// has its display asked, and again as long as it runs. A live server
// answers a new connection at once, even loaded; one silent for this long
// is hung.
constexpr auto kShutdownGrace = std::chrono::seconds(1);
constexpr auto kAnswerWait = std::chrono::seconds(4);

void WatchStop(const std::string& display) {
  if (!AwaitTerminationRequest()) return;
  for (;;) {
    std::this_thread::sleep_for(kShutdownGrace);
    if (X11ConnectionLost()) return;
    if (!X11DisplayAnswers(display.c_str(), kAnswerWait)) {
      GiveUpSilentDisplay();
      return;
    }
  }
}

}  // namespace

void WatchStopOnX11Display(const std::string& display) {
  try {
    std::thread(&WatchStop, display).detach();
  } catch (const std::system_error&) {
    // No thread to be had: a stop waits for the display, as it would.
  }
}

}  // namespace wqplat
