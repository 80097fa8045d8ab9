// A lost connection to the X display is told in one line naming the
// display, however often Xlib reports the loss, and from the moment the
// program first connects to the display.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/temp_dir.h"
#include "support/x_connection_cutter.h"
#include "user32/window_system.h"
#include "user32/x11_connection_loss.h"

namespace {

constexpr char kErrorFileSwitch[] = "WQ_TEST_ERROR_FILE";

// Xlib's reports of a lost connection, each kept from ending the process.
int g_losses_reported = 0;
void KeepProcessAlive(Display*, void*) { ++g_losses_reported; }

// Run by the test below, its stderr into the file the switch names: the
// window system watched as the program's start watches it, then two
// connections of its own to the display, each killed by a third, as xkill
// does, and then used, so that Xlib reports a loss for each. 0 when it
// reported both.
WQ_CHILD_PROCESS(TwoConnectionsLost) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  const char* display = std::getenv("DISPLAY");
  wqplat::TellX11ConnectionLoss(display != nullptr ? display : "");
  // SDL's X11 driver or none: where the server turned it away, SDL would
  // go on off screen, and what is watched would be no X connection.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 5;
  wqplat::WatchX11Connection();
  Display* killer = XOpenDisplay(nullptr);
  Display* lost[2] = {XOpenDisplay(nullptr), XOpenDisplay(nullptr)};
  if (killer == nullptr || lost[0] == nullptr || lost[1] == nullptr) return 3;
  for (Display* display : lost) {
    XSetIOErrorExitHandler(display, &KeepProcessAlive, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSync(display, False);
    XKillClient(killer, window);
  }
  XSync(killer, False);
  for (Display* display : lost) {
    XNoOp(display);
    XSync(display, False);
  }
  // The broken connections stay open, as the program leaves its own.
  XCloseDisplay(killer);
  return g_losses_reported == 2 ? 0 : 4;
}

TEST(X11ConnectionLossTest, ALossReportedTwiceIsToldOnce) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  ASSERT_EQ(wqtest::RunChildProcess("TwoConnectionsLost", {std::string(kErrorFileSwitch) + "=" + error_file}), 0);
  const char* display = std::getenv("DISPLAY");
  EXPECT_EQ(folder.ReadFile("stderr"),
            "The connection to the X display \"" + std::string(display != nullptr ? display : "") + "\" was lost.\n");
}

// Run by the test below, its stderr into the file the switch names: the
// window system started through a go-between to a display of its own,
// which cuts the connection at the X library's first question as it opens
// the display for SDL, whose answer xcb awaits past the library. 0 when the
// start went on without the display.
WQ_CHILD_PROCESS(ConnectionCutAsTheDisplayOpens) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  wqtest::ExtraXDisplay display;
  wqtest::XConnectionCutter cutter(display.name());
  if (display.name().empty() || cutter.display().empty()) return 2;
  cutter.CutAtRequest(
      {wqtest::XConnectionCutter::kQueryExtension, wqtest::XConnectionCutter::kAnyMinor, "BIG-REQUESTS"});
  setenv("DISPLAY", cutter.display().c_str(), 1);
  return wqplat::EnsureWindowSystem() && wqplat::X11ConnectionLost() ? 0 : 3;
}

TEST(X11ConnectionLossTest, ALossAsTheDisplayIsOpenedNamesIt) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  ASSERT_EQ(
      wqtest::RunChildProcess("ConnectionCutAsTheDisplayOpens", {std::string(kErrorFileSwitch) + "=" + error_file}), 0);
  EXPECT_THAT(folder.ReadFile("stderr"),
              testing::MatchesRegex("The connection to the X display \":[0-9]+\" was lost\\.\n"));
}

}  // namespace
