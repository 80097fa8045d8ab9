/*
 * Checks cursor and display calls against the layer's fixed behaviour: ShowCursor's display
 * counter, which cursors and icons load, SetCursor returning the previous cursor, the clip
 * rectangle clamping an injected pointer, and fixed system metrics and parameters. The clip test
 * is the only one that needs a shown window, which it creates from the recording window class.
 */
#include <gtest/gtest.h>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/window_test_support.h"

namespace {

TEST(CursorDisplayTest, ShowCursorKeepsADisplayCounter) {
  // The counter starts at 0. Each call moves it by one and returns the new value, and the test
  // leaves it back at 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_EQ(ShowCursor(FALSE), 0);
}

TEST(CursorDisplayTest, OnlySystemCursorsAndIconsLoadAndSetCursorReturnsThePrevious) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  // The program has no resources of its own.
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(32512)), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

  // SetCursor returns the cursor it replaces.
  EXPECT_EQ(SetCursor(nullptr), arrow);  // the arrow is the initial cursor
  EXPECT_EQ(SetCursor(arrow), nullptr);
}

TEST(CursorDisplayTest, TheClipRectangleHoldsThePointer) {
  wqtest::RecordingWindowClass window_class;
  HWND window = window_class.Create(WS_POPUP, 0, 320, 240);
  ShowWindow(window, SW_SHOW);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // A 100 by 50 rectangle 10 pixels into the client area, in screen coordinates.
  RECT clip{origin.x + 10, origin.y + 10, origin.x + 110, origin.y + 60};
  ASSERT_TRUE(ClipCursor(&clip));

  // Client point (300, 5) lies outside the rectangle. x clamps to right - 1, which is client 109,
  // and y clamps to top, which is client 10.
  WqControlInjectMouse(window, 300, 5, 0, 0);
  std::vector<MSG> taken = wqtest::DispatchQueued();
  POINT cursor;
  GetCursorPos(&cursor);
  // Right and bottom edges lie outside the rectangle.
  EXPECT_EQ(cursor.x, clip.right - 1);
  EXPECT_EQ(cursor.y, clip.top);
  // The window sees the clipped position, in client coordinates.
  auto move = std::find_if(taken.begin(), taken.end(), [](const MSG& msg) { return msg.message == WM_MOUSEMOVE; });
  ASSERT_NE(move, taken.end());
  EXPECT_EQ(move->lParam, MAKELONG(109, 10));

  ClipCursor(nullptr);
  // With no rectangle, the pointer follows the injected position unchanged.
  WqControlInjectMouse(window, 300, 5, 0, 0);
  WqControlInjectMouse(window, 301, 5, 0, 0);
  wqtest::DispatchQueued();
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, origin.x + 301);
}

TEST(CursorDisplayTest, MetricsAndParametersAsTheFrameworkReadsThem) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  // The caption height is fixed, and an unknown index gives 0.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 22);
  EXPECT_EQ(GetSystemMetrics(12345), 0);

  DWORD timeout = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0));
  EXPECT_EQ(timeout, 200000u);
  // The set call takes its value from the null pointer argument, so the timeout becomes 0.
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE));
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  EXPECT_EQ(timeout, 0u);

  BOOL active = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDCHANGE));
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_FALSE(active);
  // An action outside those handled here fails.
  EXPECT_FALSE(SystemParametersInfoA(97, TRUE, nullptr, 0));
}

}  // namespace
