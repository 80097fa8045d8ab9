// The toolkit's waits for the program's windows to be shown or hidden, met
// by a window manager that destroys a window instead of showing it, shows
// it late, or never: each ends once the window is gone, really waits for a
// window that is shown before the bound, and a window shown after the bound
// still gets the keyboard focus. Every other wait in the process is the X
// library's own, and the display's refusals that are no window's vanishing
// are told.
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

// After GoogleTest, whose headers Xlib's macros (None, Bool) would break.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/wait_until.h"
#include "support/window_ambush.h"
#include "support/window_test_support.h"
#include "user32/window_presenter.h"
#include "user32/x11_toolkit_window_calls.h"
#include "user32/x11_window_loss.h"

namespace {

using wqtest::AmbushAct;
using wqtest::AmbushedWindows;

// Far beyond any test's deadline: only the window's own fate ends a wait.
constexpr char kNoBound[] = "WQ_X11_MAP_WAIT_MS=3600000";
constexpr auto kChildDeadline = std::chrono::seconds(60);

std::uint64_t XWindowOf(HWND window) {
  const auto presenter = wqplat::FindWindowPresenter(window);
  return presenter ? wqplat::X11WindowOf(presenter->sdl_window()) : 0;
}

// The state of `window`'s X window as a connection of the test's own sees it.
int MapStateSeenFromOutside(HWND window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  XWindowAttributes attributes{};
  const auto x_window = XWindowOf(window);
  const int state = XGetWindowAttributes(display, x_window, &attributes) != 0 ? attributes.map_state : -1;
  XCloseDisplay(display);
  return state;
}

bool CloseDispatched(const wqtest::RecordingWindowClass& window_class) {
  wqtest::DispatchQueued();
  return !window_class.MessageIds({WM_CLOSE}).empty();
}

// Shown on a display whose manager destroys it instead: the show ends, and
// the window is closed.
WQ_CHILD_PROCESS(ShowOnAManagerThatDestroysIt) {
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  return wqtest::WaitUntil([&] { return CloseDispatched(window_class); }) ? 0 : 1;
}

// Shown on a display whose manager shows it late, within the bound: the
// show ends once the window is shown, not before.
WQ_CHILD_PROCESS(ShowOnAManagerThatShowsItLate) {
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  return MapStateSeenFromOutside(window) == IsViewable ? 0 : 1;
}

// Shown on a display whose manager, announcing none of the standard
// window manager's properties, shows it after the bound: the window has the
// keyboard focus once it is shown, as a window shown at once has.
WQ_CHILD_PROCESS(ShowOnAManagerThatShowsItAfterTheBound) {
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  if (MapStateSeenFromOutside(window) == IsViewable) return 2;  // the bound did not pass
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  const auto x_window = XWindowOf(window);
  const bool focused = wqtest::WaitUntil([&] {
    wqtest::DispatchQueued();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == x_window;
  });
  XCloseDisplay(display);
  return focused ? 0 : 1;
}

// A shown window that another client destroys before the program changes
// its border: the change ends, and the window is closed.
WQ_CHILD_PROCESS(BorderChangedAfterOutsideDestroy) {
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ShowWindow(window, SW_SHOW);
  if (wqtest::DestroyShownWindowsOfProcess(getpid()) != 1) return 2;
  SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  return wqtest::WaitUntil([&] { return CloseDispatched(window_class); }) ? 0 : 1;
}

// Run by the tests of programs built on the library as their users build
// them: the program WQ_TEST_PROGRAM names, on a display of its own whose
// window manager destroys each window the program asks to show, with no
// bound on the toolkit's waits. Its exit code, or -1 when it did not end by
// itself within the deadline.
WQ_CHILD_PROCESS(ProgramUnderAManagerThatDestroysItsWindows) {
  const char* program = std::getenv("WQ_TEST_PROGRAM");
  if (program == nullptr) return 2;
  wqtest::ExtraXDisplay server;
  if (server.name().empty()) return 3;
  wqtest::WindowAmbush manager(server.name(), {AmbushAct::kDestroyAsMapRequested});
  if (!manager.watching()) return 4;
  std::vector<std::string> entries{"DISPLAY=" + server.name(), kNoBound};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("DISPLAY=") && !text.starts_with("WQ_X11_MAP_WAIT_MS=")) entries.emplace_back(text);
  }
  std::vector<char*> environment;
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);
  char* const arguments[] = {const_cast<char*>(program), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, program, nullptr, nullptr, arguments, environment.data()) != 0) return 5;
  return wqtest::WaitForChildProcess(child, kChildDeadline);
}

struct ManagerCase {
  const char* name;
  const char* child;
  wqtest::AmbushPlan plan;
  const char* mapWait;
};

const ManagerCase kManagerCases[] = {
    {"DestroysOnMapRequest", "ShowOnAManagerThatDestroysIt", {AmbushAct::kDestroyAsMapRequested}, kNoBound},
    {"ShowsLate",
     "ShowOnAManagerThatShowsItLate",
     {AmbushAct::kMapLate, AmbushedWindows::kProgramWindows, std::chrono::milliseconds(1500)},
     kNoBound},
    {"ShowsAfterTheBound",
     "ShowOnAManagerThatShowsItAfterTheBound",
     {AmbushAct::kMapLate, AmbushedWindows::kProgramWindows, std::chrono::milliseconds(1500)},
     "WQ_X11_MAP_WAIT_MS=100"},
    {"DestroysBeforeABorderChange", "BorderChangedAfterOutsideDestroy", {AmbushAct::kMapLate}, kNoBound},
};

void PrintTo(const ManagerCase& manager, std::ostream* out) { *out << manager.name; }

class X11ToolkitWindowCalls : public testing::TestWithParam<ManagerCase> {};

TEST_P(X11ToolkitWindowCalls, EndWhereTheyShould) {
  // A display of its own, where only the program makes windows.
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  wqtest::WindowAmbush manager(server.name(), GetParam().plan);
  ASSERT_TRUE(manager.watching());
  const pid_t child = wqtest::StartChildProcess(GetParam().child, {"DISPLAY=" + server.name(), GetParam().mapWait});
  ASSERT_GT(child, 0);
  EXPECT_EQ(wqtest::WaitForChildProcess(child, kChildDeadline), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, X11ToolkitWindowCalls, testing::ValuesIn(kManagerCases),
                         [](const testing::TestParamInfo<ManagerCase>& info) { return info.param.name; });

// The toolkit's own wait for a window to be mapped (its predicate, as the
// toolkit's, compares the window it is given).
Bool IsMapNotifyOf(Display*, XEvent* event, XPointer window) {
  return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window);
}

// Two connections to the display: the program's, and another client's,
// kept for the whole suite so that no two tests' windows share a number
// (the process remembers which windows are gone).
class X11ToolkitWindowWait : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    program_ = XOpenDisplay(nullptr);
    other_ = XOpenDisplay(nullptr);
    wqplat::TakeX11Errors();
  }
  void SetUp() override {
    if (program_ == nullptr || other_ == nullptr) GTEST_SKIP() << "no display";
  }
  // A window of the program's, destroyed by the other client: told to the
  // program when `told`, never otherwise.
  Window DestroyedWindow(bool told) {
    const Window window = XCreateSimpleWindow(program_, DefaultRootWindow(program_), 0, 0, 8, 8, 0, 0, 0);
    if (told) XSelectInput(program_, window, StructureNotifyMask);
    XSync(program_, False);
    XDestroyWindow(other_, window);
    XSync(other_, False);
    XSync(program_, False);
    return window;
  }
  // The toolkit's map wait for `window`, far from any bound, on a thread of
  // its own: the notice it returned with, or none when it did not return
  // in time (the thread is then left waiting).
  std::optional<XEvent> WaitForMapping(Window window) {
    auto result = std::make_shared<std::pair<std::atomic<bool>, XEvent>>();
    std::thread([display = program_, window, result] {
      wqplat::ToolkitWindowCall call(window, std::chrono::hours(1));
      Window awaited = window;
      XIfEvent(display, &result->second, &IsMapNotifyOf, reinterpret_cast<XPointer>(&awaited));
      result->first = true;
    }).detach();
    if (wqtest::WaitUntil([&] { return result->first.load(); })) return result->second;
    return std::nullopt;  // the connection is still waited on: left open
  }

  static inline Display* program_ = nullptr;
  static inline Display* other_ = nullptr;
};

TEST_F(X11ToolkitWindowWait, EndsForAWindowWhoseDestructionIsQueuedAndLeavesTheNotice) {
  const Window window = DestroyedWindow(true);
  const std::optional<XEvent> notice = WaitForMapping(window);
  ASSERT_TRUE(notice) << "the wait did not end";
  EXPECT_EQ(notice->type, MapNotify);
  EXPECT_EQ(notice->xmap.window, window);
  EXPECT_EQ(notice->xany.display, program_);
  EXPECT_TRUE(notice->xany.send_event);
  XEvent destroyed;
  EXPECT_TRUE(XCheckTypedWindowEvent(program_, window, DestroyNotify, &destroyed))
      << "the program never hears of the destruction";
}

TEST_F(X11ToolkitWindowWait, EndsForAWindowTheDisplayRefused) {
  const Window window = DestroyedWindow(false);
  XMapWindow(program_, window);
  XSync(program_, False);
  ASSERT_TRUE(wqplat::X11WindowGone(window));
  const std::optional<XEvent> notice = WaitForMapping(window);
  ASSERT_TRUE(notice) << "the wait did not end";
  EXPECT_EQ(notice->type, MapNotify);
}

TEST_F(X11ToolkitWindowWait, AWindowGoneHasTheScreensAttributesAndIsShownOnlyToTheToolkitsCalls) {
  const Window window = DestroyedWindow(false);
  XWindowAttributes attributes;
  EXPECT_EQ(XGetWindowAttributes(program_, window, &attributes), 0);
  EXPECT_EQ(attributes.visual, DefaultVisual(program_, DefaultScreen(program_)));
  EXPECT_EQ(attributes.depth, DefaultDepth(program_, DefaultScreen(program_)));
  EXPECT_EQ(attributes.colormap, DefaultColormap(program_, DefaultScreen(program_)));
  EXPECT_EQ(attributes.width, 1);
  EXPECT_EQ(attributes.map_state, IsUnmapped);
  {
    wqplat::ToolkitWindowCall call(window, std::chrono::hours(1));
    EXPECT_EQ(XGetWindowAttributes(program_, window, &attributes), 0);
    EXPECT_EQ(attributes.map_state, IsViewable) << "the toolkit would wait for it to be shown";
  }
}

TEST_F(X11ToolkitWindowWait, ARefusedWindowIsReportedOnce) {
  const Window window = DestroyedWindow(false);
  XMapWindow(program_, window);
  XSync(program_, False);
  const std::vector<std::uint64_t> first = wqplat::TakeNewlyRefusedX11Windows();
  EXPECT_EQ(std::count(first.begin(), first.end(), window), 1);
  const std::vector<std::uint64_t> second = wqplat::TakeNewlyRefusedX11Windows();
  EXPECT_EQ(std::count(second.begin(), second.end(), window), 0);
}

TEST_F(X11ToolkitWindowWait, ADestroyedWindowIsReportedOnce) {
  const Window window = DestroyedWindow(true);
  XEvent destroyed;
  ASSERT_TRUE(XCheckTypedWindowEvent(program_, window, DestroyNotify, &destroyed));
  SDL_SysWMmsg message{};
  message.subsystem = SDL_SYSWM_X11;
  message.msg.x11.event = destroyed;
  SDL_Event event{};
  event.type = SDL_SYSWMEVENT;
  event.syswm.msg = &message;
  EXPECT_EQ(wqplat::DestroyedX11Window(event), window);
  EXPECT_EQ(wqplat::DestroyedX11Window(event), 0u) << "a second close";
  const std::vector<std::uint64_t> refused = wqplat::TakeNewlyRefusedX11Windows();
  EXPECT_EQ(std::count(refused.begin(), refused.end(), window), 0) << "a second close";
}

// A client message that arrives on the connection of the test's own.
Bool IsClientMessage(Display*, XEvent* event, XPointer) { return event->type == ClientMessage; }

TEST(X11ToolkitWindowCallsOthers, AnEventWaitElsewhereWaitsAsTheLibrarysOwn) {
  Display* waiting = XOpenDisplay(nullptr);
  Display* sending = XOpenDisplay(nullptr);
  ASSERT_NE(waiting, nullptr);
  ASSERT_NE(sending, nullptr);
  const Window target = XCreateSimpleWindow(waiting, DefaultRootWindow(waiting), 0, 0, 8, 8, 0, 0, 0);
  XSync(waiting, False);
  std::atomic<bool> returned{false};
  XEvent received{};
  std::thread waiter([&] {
    XIfEvent(waiting, &received, &IsClientMessage, nullptr);
    returned = true;
  });
  // Later than any wait of the toolkit's is bounded to by default.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(returned.load()) << "the wait returned before its event came";
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = target;
  message.xclient.format = 32;
  message.xclient.data.l[0] = 42;
  XSendEvent(sending, target, False, 0, &message);
  XFlush(sending);
  waiter.join();
  EXPECT_EQ(received.type, ClientMessage);
  EXPECT_EQ(received.xany.display, waiting);
  EXPECT_EQ(received.xclient.data.l[0], 42);
  XDestroyWindow(waiting, target);
  XCloseDisplay(sending);
  XCloseDisplay(waiting);
}

TEST(X11ToolkitWindowCallsOthers, RefusalsThatAreNoWindowsVanishingAreToldOnceEach) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  wqplat::TakeX11Errors();
  const Window root = DefaultRootWindow(display);
  const Window unshown = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
  testing::internal::CaptureStderr();
  // No depth 7 on any screen: BadValue, twice.
  XCreatePixmap(display, root, 4, 4, 7);
  XCreatePixmap(display, root, 4, 4, 7);
  // A window that is gone, and a focus given to a window not shown: quiet.
  XMapWindow(display, 0x7fffffe);
  XSetInputFocus(display, unshown, RevertToNone, CurrentTime);
  XSync(display, False);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told,
            "The X display refused the request X_CreatePixmap (53.0) with the error BadValue (integer parameter out "
            "of range for operation) (2), resource 0x7; the program goes on.\n");
  EXPECT_TRUE(wqplat::X11WindowGone(0x7fffffe));
  XDestroyWindow(display, unshown);
  XCloseDisplay(display);
}

}  // namespace
