// Starting SDL's video subsystem on the user's desktop.
#include "user32/window_system.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "kernel32/heap_reservations.h"
#include "user32/termination_signals.h"
#include "user32/x11_answer_wait.h"
#include "user32/x11_connection_loss.h"
#include "user32/x11_display_probe.h"
#include "user32/x11_stop_watch.h"
#include "user32/x11_window_loss.h"
#include "user32/x_display_key.h"

namespace wqplat {
namespace {

constexpr int kX11Attempts = 5;
constexpr auto kX11RetryPause = std::chrono::milliseconds(200);
constexpr auto kStopCheckInterval = std::chrono::milliseconds(20);

std::once_flag start_once;
bool started = false;
std::string display_name;
// A default id names no thread.
std::atomic<std::thread::id> event_thread{};
std::atomic<bool> top_level_window_shown{false};

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool StartDriver(const char* driver) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  const bool started_driver = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  return started_driver;
}

// The pause before asking a display again; a stop asked for meanwhile ends
// the program, which has nothing to close yet.
void PauseBeforeAskingAgain() {
  const auto end = std::chrono::steady_clock::now() + kX11RetryPause;
  while (std::chrono::steady_clock::now() < end) {
    if (TerminationRequestPending()) EndOnTerminationRequest();
    std::this_thread::sleep_for(kStopCheckInterval);
  }
}

// A loaded X server may turn a connection away for a moment: a display
// where nothing answers is asked again a few times before it counts as
// unusable, and so is one whose server takes the program but where SDL
// cannot start. A server that answers no, has no such screen, or takes the
// connection and stays silent, is asked once. False with the last probe
// (SDL's reason in it when the server took the program) when SDL did not
// start. A connection that breaks while SDL starts on it counts as started:
// the program goes on as after any loss of the display.
bool StartOnX11Display(const char* display, X11Probe* probe) {
  TellX11ConnectionLoss(display);
  TakeX11Errors();
  WatchStopOnX11Display(display);
  for (int attempt = 0; attempt < kX11Attempts; ++attempt) {
    if (attempt > 0) PauseBeforeAskingAgain();
    *probe = ProbeX11Display(display, X11AnswerWait());
    if (probe->answer == X11Answer::kStopped) EndOnTerminationRequest();
    if (probe->answer == X11Answer::kAccepted) {
      bool driver_started = false;
      if (!CallOnDisplay([&] { driver_started = StartDriver("x11"); }) || driver_started) return true;
      probe->reason = SDL_GetError();
    } else if (probe->answer != X11Answer::kNoServer) {
      return false;
    }
  }
  return false;
}

// Left to itself SDL would end up on its off-screen driver when no display
// answers, and the program would run with windows nobody can see. Only the
// desktops are tried, X before Wayland as SDL itself orders them; any other
// driver (off-screen included) runs only when SDL_VIDEODRIVER names it.
bool StartOnDesktop() {
  if (Environment("SDL_VIDEODRIVER") != nullptr) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const char* x_display = Environment("DISPLAY");
  X11Probe x_probe;
  if (x_display != nullptr && StartOnX11Display(x_display, &x_probe)) return true;
  if (Environment("WAYLAND_DISPLAY") != nullptr && StartDriver("wayland")) return true;
  if (x_display != nullptr) {
    TellUnusableX11Display(x_display, x_probe);
  } else {
    std::fprintf(stderr, "No usable display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n");
  }
  return false;
}

// An X display is one server however DISPLAY spells it and whatever screen
// it names (":0", "unix:0.1", "localhost:00"); a Wayland display is its
// socket, relative to the runtime folder unless absolute.
std::string NameOfStartedDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return {};
  if (std::strcmp(driver, "x11") == 0) {
    return "x11 " + XDisplayKey(Environment("DISPLAY") != nullptr ? Environment("DISPLAY") : "");
  }
  if (std::strcmp(driver, "wayland") == 0) {
    const char* socket = Environment("WAYLAND_DISPLAY");
    std::string name = socket != nullptr ? socket : "wayland-0";
    const char* runtime = Environment("XDG_RUNTIME_DIR");
    if (name.front() != '/' && runtime != nullptr) name = std::string(runtime) + "/" + name;
    return "wayland " + name;
  }
  return driver;
}

}  // namespace

bool EnsureWindowSystem() {
  std::call_once(start_once, [] {
    FitHeapToAddressSpaceLimit();
    // The program decides about the screen saver (SystemParametersInfoA),
    // and signals stay the program's own.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    started = StartOnDesktop();
    if (started) display_name = NameOfStartedDisplay();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (started && driver != nullptr && std::strcmp(driver, "x11") == 0) {
      TolerateLostX11Windows();
    }
  });
  return started;
}

bool WindowSystemReachable() { return EnsureWindowSystem() && !X11ConnectionLost(); }

const std::string& WindowSystemDisplayName() {
  EnsureWindowSystem();
  return display_name;
}

void ClaimEventThread() {
  std::thread::id unclaimed{};
  event_thread.compare_exchange_strong(unclaimed, std::this_thread::get_id());
}

bool IsEventThread() { return event_thread.load() == std::this_thread::get_id(); }

void NoteTopLevelWindowShown() { top_level_window_shown.store(true); }

bool TopLevelWindowShown() { return top_level_window_shown.load(); }

}  // namespace wqplat
