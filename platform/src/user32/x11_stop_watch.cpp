// Ending without an X display that stopped answering once a stop was asked for.
#include "user32/x11_stop_watch.h"

#include <system_error>
#include <thread>

#include "user32/termination_signals.h"
#include "user32/window_system.h"
#include "user32/x11_answer_wait.h"
#include "user32/x11_connection_loss.h"
#include "user32/x11_connection_sockets.h"
#include "user32/x11_display_probe.h"

namespace wqplat {
namespace {

// A program ends within moments of a stop; while it still runs, its
// display is asked again after this pause.
constexpr auto kAskAgainPause = std::chrono::seconds(1);

void WatchStop(const std::string& display) {
  if (!AwaitTerminationRequest()) return;
  // Nothing of the program's waits on a display it has lost, or on one it
  // is not connected to (between two attempts to start on it, or once its
  // start has gone on without X).
  while (!X11ConnectionLost()) {
    if (HasX11Connections() && !X11DisplayAnswers(display.c_str(), X11AnswerWait())) {
      // Before any window is shown, the start would go on making what can
      // never be shown, and log it as made.
      GiveUpSilentDisplay(TopLevelWindowShown() ? AfterGivingUp::kEndWithoutDisplay : AfterGivingUp::kEndNow);
      return;
    }
    std::this_thread::sleep_for(kAskAgainPause);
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
