// A lost connection to the X display is told in one line naming the
// display, however often Xlib reports the loss, and from the moment the
// program first connects to the display; an error the display answers with
// is no loss.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/process_start.h"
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

// Run by the test below: connections watched as a single-copy mark's is,
// each closed by its owner while other threads keep asking whether the
// display is lost, as the program's threads do. 0 when it never was.
WQ_CHILD_PROCESS(WatchedConnectionsClosedByTheirOwner) {
  constexpr int kRounds = 1500;
  const char* display = std::getenv("DISPLAY");
  wqplat::TellX11ConnectionLoss(display != nullptr ? display : "");
  std::atomic<bool> closing{true};
  std::vector<std::thread> askers;
  for (int asker = 0; asker < 3; ++asker) {
    askers.emplace_back([&] {
      while (closing.load()) wqplat::X11ConnectionLost();
    });
  }
  int result = 0;
  for (int round = 0; round < kRounds && result == 0; ++round) {
    Display* watched = XOpenDisplay(nullptr);
    if (watched == nullptr) {
      result = 3;
      break;
    }
    wqplat::WatchX11MarkConnection(ConnectionNumber(watched), nullptr);
    XCloseDisplay(watched);
    if (wqplat::X11ConnectionLost()) result = 1;
  }
  closing = false;
  for (std::thread& asker : askers) asker.join();
  return result;
}

TEST(X11ConnectionLossTest, AConnectionItsOwnerClosesIsNoLoss) {
  EXPECT_EQ(wqtest::RunChildProcess("WatchedConnectionsClosedByTheirOwner", {}), 0);
}

// Asks the display, through the GL library's extension, about a context
// that does not exist: the server answers with an error (GLXBadContext) in
// place of the reply. Whether that error came back.
bool ErrorAnsweredToAGlRequest(xcb_connection_t* connection) {
  constexpr std::uint8_t kQueryContext = 25;
  static xcb_extension_t glx = {"GLX", 0};
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &glx);
  if (extension == nullptr || !extension->present) return false;
  struct {
    std::uint8_t major = 0;  // each filled in by xcb
    std::uint8_t minor = 0;
    std::uint16_t length = 0;
    std::uint32_t context = 0;
  } request;
  // xcb writes in front of the request's parts; the last pads it (here by
  // nothing). Checked: the error comes to the reply's wait, not as an event.
  iovec parts[4] = {{}, {}, {&request, sizeof request}, {}};
  const xcb_protocol_request_t protocol = {2, &glx, kQueryContext, 0};
  const unsigned int sequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
  xcb_generic_error_t* error = nullptr;
  void* reply = xcb_wait_for_reply(connection, sequence, &error);
  const bool answered_with_error = reply == nullptr && error != nullptr && error->error_code == extension->first_error;
  std::free(reply);
  std::free(error);
  return answered_with_error;
}

// Run by the test below, its stderr into the file the switch names: a GL
// request answered with an error during a call on the display, once the
// connection is watched. 0 when the call ran to its end and the program
// goes on with its display.
WQ_CHILD_PROCESS(ErrorReplyDuringACall) {
  const char* error_file = std::getenv(kErrorFileSwitch);
  if (error_file == nullptr || std::freopen(error_file, "w", stderr) == nullptr) return 2;
  if (!wqplat::EnsureWindowSystem()) return 2;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return 2;
  bool answered_with_error = false;
  const bool ran = wqplat::CallOnDisplay([&] { answered_with_error = ErrorAnsweredToAGlRequest(connection); });
  xcb_disconnect(connection);
  if (!answered_with_error && ran) return 3;
  return ran && !wqplat::X11ConnectionLost() && WqProcessExitCode(0) == 0 ? 0 : 1;
}

TEST(X11ConnectionLossTest, AnErrorAnsweredToAGlRequestIsNoLoss) {
  wqtest::TempDir folder;
  const std::string error_file = (folder.path() / "stderr").string();
  EXPECT_EQ(wqtest::RunChildProcess("ErrorReplyDuringACall", {std::string(kErrorFileSwitch) + "=" + error_file}), 0);
  EXPECT_EQ(folder.ReadFile("stderr"), "");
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
