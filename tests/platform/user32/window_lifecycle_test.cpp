/*
 * Checks the window life cycle against the order and results Windows gives: the messages for
 * creating, showing, painting, moving, resizing, closing and destroying, plus class registration
 * rules, frame sizes, window longs and window text. Most tests use RecordingWindowClass, which
 * logs each message its windows receive. Clear() empties that log and MessageIds() lists it,
 * optionally filtered to chosen ids, so each step is checked against only the messages it caused.
 */
#include <gtest/gtest.h>

#include "platform/windows.h"
#include "support/window_test_support.h"

namespace {

using wqtest::RecordingWindowClass;

// Without WS_VISIBLE, creation alone sends NCCREATE, CREATE, SIZE and MOVE in that order and
// leaves the window hidden.
TEST(WindowLifecycleTest, CreateShowDestroySendTheirMessagesInWindowsOrder) {
  RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window_class.MessageIds(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_FALSE(IsWindowVisible(window));

  window_class.Clear();
  // ShowWindow returns whether the window was visible before, which is false here.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_EQ(window_class.MessageIds(), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
  // messages()[1] is WM_ACTIVATEAPP, and TRUE means the application is being activated.
  // messages()[2] is WM_ACTIVATE.
  EXPECT_EQ(window_class.messages()[1].wparam, WPARAM{TRUE});
  EXPECT_EQ(LOWORD(window_class.messages()[2].wparam), WA_ACTIVE);
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_EQ(GetForegroundWindow(), window);

  // Showing invalidated the window: UpdateWindow paints at once, and the
  // default painting validates it. (The window system's own expose may
  // invalidate it again; painting that validates it too.)
  window_class.Clear();
  UpdateWindow(window);
  // The filter keeps the check to paint and erase, whatever else UpdateWindow may send.
  EXPECT_EQ(window_class.MessageIds({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  wqtest::DispatchQueued();
  MSG msg;
  // After dispatching, no WM_PAINT is left queued, which shows the window was validated.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

  window_class.Clear();
  EXPECT_TRUE(DestroyWindow(window));
  // Destruction first deactivates the window and the application and takes the focus, and only
  // then sends WM_DESTROY and WM_NCDESTROY.
  EXPECT_EQ(window_class.MessageIds(),
            (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(LOWORD(window_class.messages()[0].wparam), WA_INACTIVE);
  EXPECT_EQ(window_class.messages()[1].wparam, WPARAM{FALSE});
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // Destroying a handle that is already gone fails.
  EXPECT_FALSE(DestroyWindow(window));
}

// Returning -1 from WM_CREATE makes CreateWindowExA fail and return null.
LRESULT RefusingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST(WindowLifecycleTest, CreationFailsWhenCreateIsRefusedOrTheClassIsUnknown) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &RefusingProcedure;
  window_class.lpszClassName = "WqRefusingWindow";
  ASSERT_NE(RegisterClassExA(&window_class), 0);
  // Registering the same class name a second time fails.
  EXPECT_EQ(RegisterClassExA(&window_class), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // The class is found by the lower-case name, so class names match regardless of case.
  EXPECT_EQ(CreateWindowExA(0, "wqrefusingwindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // The refused window left nothing behind that FindWindowA could find.
  EXPECT_EQ(FindWindowA("WqRefusingWindow", nullptr), nullptr);
  // The refused window is gone, so the class can go too.
  EXPECT_TRUE(UnregisterClassA("WqRefusingWindow", nullptr));
  // Once the class is unregistered, creating from it fails with ERROR_CANNOT_FIND_WND_CLASS.
  EXPECT_EQ(CreateWindowExA(0, "WqRefusingWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(WindowLifecycleTest, AClassWithWindowsCannotBeUnregistered) {
  // A class that still has a window cannot be unregistered; after the window is destroyed it can
  // be.
  RecordingWindowClass window_class("WqBusyClass");
  HWND window = window_class.Create();
  EXPECT_FALSE(UnregisterClassA("WqBusyClass", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClassA("WqBusyClass", nullptr));
}

struct FrameCase {
  DWORD style;
  DWORD ex_style;
  RECT expected_window;  // for a 640 x 480 client area at (0, 0)
};

class WindowFrameTest : public testing::TestWithParam<FrameCase> {};

// AdjustWindowRectEx must give the expected window rectangle, and a window created from the same
// style with a 640 x 480 client must match it. For WS_OVERLAPPEDWINDOW, the client origin then
// lies 4 pixels right of and 26 pixels below the window's corner, and ScreenToClient maps it back
// to (0, 0).
TEST_P(WindowFrameTest, WindowAndClientRectanglesAgreeWithAdjustWindowRectEx) {
  const FrameCase& frame = GetParam();
  RECT adjusted{0, 0, 640, 480};
  ASSERT_TRUE(AdjustWindowRectEx(&adjusted, frame.style, FALSE, frame.ex_style));
  EXPECT_EQ(adjusted.left, frame.expected_window.left);
  EXPECT_EQ(adjusted.top, frame.expected_window.top);
  EXPECT_EQ(adjusted.right, frame.expected_window.right);
  EXPECT_EQ(adjusted.bottom, frame.expected_window.bottom);

  RecordingWindowClass window_class;
  HWND window = window_class.Create(frame.style, frame.ex_style, 640, 480);
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  RECT window_rect;
  GetWindowRect(window, &window_rect);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x - window_rect.left, -frame.expected_window.left);
  EXPECT_EQ(origin.y - window_rect.top, -frame.expected_window.top);
  ScreenToClient(window, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

// The parameter's totals add up the named parts: 4 + 22 = 26 at the top for the overlapped window,
// 3 + 2 = 5 at the sides and 5 + 22 = 27 at the top for the captioned popup, and 1 all round for
// WS_BORDER.
INSTANTIATE_TEST_SUITE_P(Styles, WindowFrameTest,
                         testing::Values(
                             // Sizing frame 4 and caption 22.
                             FrameCase{WS_OVERLAPPEDWINDOW, 0, RECT{-4, -26, 644, 484}},
                             FrameCase{WS_POPUP, 0, RECT{0, 0, 640, 480}},
                             FrameCase{WS_POPUP, WS_EX_TOPMOST, RECT{0, 0, 640, 480}},
                             // Popup with caption, system menu and minimise box, window and
                             // client edges: fixed frame 3, client edge 2, caption 22.
                             FrameCase{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                       WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, RECT{-5, -27, 645, 485}},
                             FrameCase{WS_POPUP | WS_BORDER, 0, RECT{-1, -1, 641, 481}}));

TEST(WindowLifecycleTest, MovingAndResizingSendMoveAndSizeForWhatChanged) {
  RecordingWindowClass window_class;
  HWND window = window_class.Create(WS_POPUP, 0, 200, 100);
  window_class.Clear();
  // MoveWindow with an unchanged size sends only WM_MOVE, whose lparam packs x in the low word and
  // y in the high word.
  MoveWindow(window, 10, 20, 200, 100, TRUE);
  ASSERT_EQ(window_class.MessageIds(), std::vector<UINT>{WM_MOVE});
  EXPECT_EQ(window_class.messages()[0].lparam, MAKELONG(10, 20));

  window_class.Clear();
  // SWP_NOMOVE with a new size sends only WM_SIZE, carrying the new client size.
  SetWindowPos(window, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(window_class.MessageIds(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(window_class.messages()[0].lparam, MAKELONG(300, 150));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  // For a frameless popup, bottom 170 is top 20 plus height 150.
  EXPECT_EQ(rect.bottom, 170);

  // A move to negative coordinates packs them as signed words.
  window_class.Clear();
  MoveWindow(window, -30, -40, 300, 150, TRUE);
  EXPECT_EQ(static_cast<SHORT>(LOWORD(window_class.messages()[0].lparam)), -30);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(window_class.messages()[0].lparam)), -40);
}

TEST(WindowLifecycleTest, WindowLongsHoldStylesAndPointerSizedUserData) {
  RecordingWindowClass window_class;
  HWND window = window_class.Create(WS_POPUP, WS_EX_TOPMOST);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), WS_POPUP);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), WS_EX_TOPMOST);
  ShowWindow(window, SW_SHOW);
  // Showing the window adds WS_VISIBLE to its style bits.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), WS_POPUP | WS_VISIBLE);

  // Giving the popup a caption keeps the window rectangle and shrinks the
  // client area by the new frame.
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_VISIBLE));
  RECT client;
  GetClientRect(window, &client);
  // The window created by default is 320 x 240. The new caption frame takes 3 pixels on each side
  // and 22 pixels for the caption itself.
  EXPECT_EQ(client.right, 320 - 2 * 3);
  EXPECT_EQ(client.bottom, 240 - 2 * 3 - 22);
  EXPECT_TRUE(IsWindowVisible(window));

  int anchor = 0;
  // GWLP_USERDATA holds a full pointer and returns it unchanged.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&anchor));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA)), &anchor);
}

TEST(WindowLifecycleTest, WindowTextRoundTripsAndIsTruncatedToTheBuffer) {
  RecordingWindowClass window_class;
  HWND window = window_class.Create();
  ASSERT_TRUE(SetWindowTextA(window, "ＷＱ窓"));
  char text[64];
  // The returned count is in chars and excludes the terminating null.
  EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 6);
  EXPECT_STREQ(text, "ＷＱ窓");
  // A 3-char buffer holds 2 chars plus the null. Truncation counts bytes, so the result is exactly
  // the string's first two bytes.
  EXPECT_EQ(GetWindowTextA(window, text, 3), 2);
  EXPECT_EQ(std::string(text), std::string("ＷＱ窓").substr(0, 2));
}

TEST(WindowLifecycleTest, DefaultCloseHandlingDestroysTheWindow) {
  RecordingWindowClass window_class;
  HWND window = window_class.Create();
  window_class.Clear();
  // Default handling of SC_CLOSE sends WM_CLOSE, and default handling of WM_CLOSE destroys the
  // window.
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(window_class.MessageIds({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
