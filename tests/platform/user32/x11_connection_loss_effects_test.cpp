// What a lost connection to the X display leaves the program with: the loss
// known from the socket before any request is made on it, also over TCP,
// where the server's close shows only as the end of its data; one close for
// each window, however often events are read after it; and a clipboard
// that stays in the process instead of reaching for the dead display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/child_process.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/wait_until.h"
#include "user32/window_presenter.h"
#include "user32/x11_connection_loss.h"

namespace {

constexpr char kClassName[] = "WqLossCounting";

// The windows of the helpers below and the closes each has heard. Their
// procedure leaves a closed window standing, as a program that asks before
// it closes does, so that a close heard again is seen.
HWND g_windows[2] = {};
int g_closes[2] = {};

LRESULT CountClosesProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_CLOSE) return DefWindowProcA(window, message, wparam, lparam);
  for (int index = 0; index < 2; ++index) g_closes[index] += g_windows[index] == window ? 1 : 0;
  return 0;
}

// A shown and a hidden top-level window, and then their process's
// connection killed by another client, as xkill does. False when that
// could not be done.
bool LoseConnectionWithTwoWindows() {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &CountClosesProcedure;
  window_class.lpszClassName = kClassName;
  if (RegisterClassExA(&window_class) == 0) return false;
  for (HWND& window : g_windows) {
    window =
        CreateWindowExA(0, kClassName, "Loss", WS_OVERLAPPEDWINDOW, 40, 30, 64, 48, nullptr, nullptr, nullptr, nullptr);
  }
  ShowWindow(g_windows[0], SW_SHOW);
  return wqplat::FindWindowPresenter(g_windows[0]) != nullptr && wqtest::KillXConnectionsOfShownWindows(getpid()) == 1;
}

// Run by the test below on a display reached over TCP: the loss must be
// known from the socket alone, with no request made that would meet it.
WQ_CHILD_PROCESS(LossOverTcp) {
  if (!LoseConnectionWithTwoWindows()) return 2;
  return wqtest::WaitUntil([] { return wqplat::X11ConnectionLost(); }) ? 0 : 1;
}

TEST(X11ConnectionLossEffects, OverTcpTheLossIsKnownBeforeAnyRequest) {
  const wqtest::ExtraXDisplay display({.listening = wqtest::XListening::kAlsoTcp});
  ASSERT_FALSE(display.name().empty()) << "no Xvfb";
  EXPECT_EQ(wqtest::RunChildProcess("LossOverTcp", {"DISPLAY=127.0.0.1" + display.name()}), 0);
}

// Reads the window system's events once, and dispatches one message.
void ReadEventsOnce() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Run by the test below: after the loss every window hears one close, and
// reading events again and again brings no other.
WQ_CHILD_PROCESS(ClosesAfterLoss) {
  if (!LoseConnectionWithTwoWindows()) return 2;
  if (!wqtest::WaitUntil([] {
        ReadEventsOnce();
        return g_closes[0] > 0 && g_closes[1] > 0;
      })) {
    return 3;
  }
  constexpr int kMoreReads = 20;
  for (int read = 0; read < kMoreReads; ++read) ReadEventsOnce();
  return g_closes[0] == 1 && g_closes[1] == 1 ? 0 : 1;
}

TEST(X11ConnectionLossEffects, EachWindowHearsOneClose) {
  EXPECT_EQ(wqtest::RunChildProcess("ClosesAfterLoss", {}), 0);
}

// Puts the text on the clipboard and reads it back, as a program does:
// the text read, or "<none>".
std::string RoundTripThroughClipboard(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) return "<not opened>";
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  std::string read = "<none>";
  if (HANDLE kept = GetClipboardData(CF_TEXT)) {
    read = static_cast<const char*>(GlobalLock(kept));
    GlobalUnlock(kept);
  }
  CloseClipboard();
  return read;
}

// Run by the test below: the clipboard shared with the display until the
// loss, and kept in the process after it.
WQ_CHILD_PROCESS(ClipboardAfterLoss) {
  WqControlShareClipboardWithWindowSystem(true);
  if (RoundTripThroughClipboard("before") != "before") return 2;
  if (!LoseConnectionWithTwoWindows()) return 2;
  if (!wqtest::WaitUntil([] { return wqplat::X11ConnectionLost(); })) return 3;
  return RoundTripThroughClipboard("after") == "after" && IsClipboardFormatAvailable(CF_TEXT) ? 0 : 1;
}

TEST(X11ConnectionLossEffects, TheClipboardStaysInTheProcess) {
  EXPECT_EQ(wqtest::RunChildProcess("ClipboardAfterLoss", {}), 0);
}

}  // namespace
