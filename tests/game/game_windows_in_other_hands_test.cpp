// The real game's windows acted on by another X client the moment they
// appear: destroyed as they are made (the toolkit's hidden helpers, or the
// main window, at once or a moment later), unmapped as soon as they are
// shown, or taken into a frame that is then destroyed, as a window
// manager's frame going away takes the window with it; or destroyed by a
// window manager instead of being shown. The game never crashes, hangs or
// lets Xlib end it, and the display refuses nothing of its own: a
// destroyed main window ends it as a close does (exit code 0, the
// framework's whole shutdown); otherwise it goes on to its title, and a
// stop ends it the same way. A window manager that shows the window late
// leaves it the game's: it has the keyboard focus, and keys reach it.
#include <gtest/gtest.h>
#include <signal.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <string>

#include "game/game_data_tree.h"
#include "game/game_log_checks.h"
#include "game/game_process.h"
#include "support/extra_x_display.h"
#include "support/wait_until.h"
#include "support/window_ambush.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;
using wqtest::AmbushAct;
using wqtest::AmbushedWindows;

struct OtherHands {
  const char* name;
  wqtest::AmbushPlan plan;
  // The main window goes, and the game ends by itself; else it reaches its
  // title and is stopped there.
  bool mainWindowGoes;
  // How long the toolkit waits for a window to be shown ("NAME=value"), or
  // nothing: the default.
  const char* mapWait = "WQ_X11_MAP_WAIT_MS";
};

// Far beyond the test's deadline: only the window's own fate ends a wait.
constexpr char kNoBound[] = "WQ_X11_MAP_WAIT_MS=3600000";

const OtherHands kOtherHands[] = {
    {"MainWindowDestroyedAsMade", {AmbushAct::kDestroyAsCreated, AmbushedWindows::kProgramWindows}, true},
    {"MainWindowDestroyedJustAfter",
     {AmbushAct::kDestroyAsCreated, AmbushedWindows::kProgramWindows, std::chrono::milliseconds(10)},
     true},
    {"HelperWindowsDestroyedAsMade", {AmbushAct::kDestroyAsCreated, AmbushedWindows::kHelperWindows}, false},
    {"MainWindowUnmappedAsShown", {AmbushAct::kUnmapAsMapped, AmbushedWindows::kProgramWindows}, false},
    {"MainWindowFramedAndFrameDestroyed",
     {AmbushAct::kReparentAsMappedThenDestroyFrame, AmbushedWindows::kProgramWindows},
     true},
    {"MainWindowDestroyedAsMapRequested", {AmbushAct::kDestroyAsMapRequested}, true, kNoBound},
};

class GameWindowsInOtherHands : public testing::TestWithParam<OtherHands> {};

TEST_P(GameWindowsInOtherHands, NeverCrashesOrHangs) {
  // A display of its own, where only the game makes windows.
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  wqtest::WindowAmbush ambush(server.name(), GetParam().plan);
  ASSERT_TRUE(ambush.watching());
  GameDataTree tree(DataSource::kPlainFiles);
  GameRunSettings settings{.captureFrames = "30",
                           .ownLockFolder = true,
                           .environment = {"DISPLAY=" + server.name(), GetParam().mapWait},
                           .captureStderr = true};
  const pid_t game = gametest::StartGame(tree, settings);
  ASSERT_GT(game, 0);
  const auto titleFrame = tree.path() / "captures" / "frame_000030.png";
  if (!GetParam().mainWindowGoes) {
    const bool atTitle =
        wqtest::WaitUntil([&] { return std::filesystem::exists(titleFrame) || !gametest::GameRunning(game); },
                          std::chrono::seconds(120)) &&
        std::filesystem::exists(titleFrame);
    EXPECT_TRUE(atTitle) << "the game never reached its title";
    kill(game, SIGTERM);
  }
  // A close ends the game within moments; the deadline is for a loaded
  // machine, and kills a hung game.
  EXPECT_EQ(gametest::WaitForGame(game, std::chrono::seconds(120)), 0);
  EXPECT_GE(ambush.acted(), 1);
  const std::string errors = gametest::ReadStderr(tree);
  EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("The X display refused"), std::string::npos) << errors;
  const std::string log = tree.ReadLog();
  gametest::ExpectOneCloseAndShutdown(log);
  gametest::ExpectCleanEnd(log);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameWindowsInOtherHands, testing::ValuesIn(kOtherHands),
                         [](const testing::TestParamInfo<OtherHands>& info) { return info.param.name; });

// Whether the X window `window` has the keyboard focus.
bool Focused(Display* display, unsigned long window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return window != 0 && focus == window;
}

// Typed as a user does: each key goes down, in order, and stays down.
void PressKeys(Display* display, std::initializer_list<KeySym> keys) {
  for (const KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
  XSync(display, False);
}

void ReleaseKeys(Display* display, std::initializer_list<KeySym> keys) {
  for (const KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
  XSync(display, False);
}

TEST(GameWindowShownLate, HasTheKeyboard) {
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  // A window manager that announces none of the standard properties, and
  // shows the window only once the game has gone on without it to its
  // title.
  wqtest::WindowAmbush manager(server.name(), {AmbushAct::kMapWhenAsked});
  ASSERT_TRUE(manager.watching());
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  GameDataTree tree(DataSource::kPlainFiles);
  const pid_t game = gametest::StartGame(tree, {.captureFrames = "30",
                                                .ownLockFolder = true,
                                                .environment = {"DISPLAY=" + server.name()},
                                                .captureStderr = true});
  ASSERT_GT(game, 0);
  const auto titleFrame = tree.path() / "captures" / "frame_000030.png";
  // Start-up takes moments; the deadline is for a loaded machine, and far
  // shorter than a toolkit's wait that never gives up.
  EXPECT_TRUE(wqtest::WaitUntil([&] { return std::filesystem::exists(titleFrame) || !gametest::GameRunning(game); },
                                std::chrono::seconds(60)) &&
              std::filesystem::exists(titleFrame))
      << "the game never went on to its title";
  manager.ShowHeldWindows();
  EXPECT_TRUE(wqtest::WaitUntil([&] { return Focused(display, manager.acted_window()); }, std::chrono::seconds(60)))
      << "the window shown late never had the focus";
  // QUIT, the title menu's second item: the game ends by itself.
  PressKeys(display, {XK_Down, XK_Return});
  EXPECT_EQ(gametest::WaitForGame(game, std::chrono::seconds(60)), 0) << "the keys never reached the game";
  ReleaseKeys(display, {XK_Down, XK_Return});
  XCloseDisplay(display);
  EXPECT_EQ(gametest::ReadStderr(tree).find("The X display refused"), std::string::npos);
}

}  // namespace
