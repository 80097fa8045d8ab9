/*
 * Checks that a window's pixels, read back through the control interface, start black and show
 * what GDI fills into them, and that a resize keeps the old pixels and blackens the new area. It
 * also checks that the display-mode queries and changes answer for one 32-bit display. Before each
 * fixture test, SetUp makes and shows a 64×48 popup, then dispatches the queued messages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/window_test_support.h"

namespace {

class WindowPresentTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = window_class_.Create(WS_POPUP, 0, 64, 48);
    ShowWindow(window_, SW_SHOW);
    // The show's queued messages are handled here, before any test reads pixels.
    wqtest::DispatchQueued();
  }

  std::vector<std::uint32_t> Pixels(int* width, int* height) {
    std::vector<std::uint32_t> pixels;
    // Pixels come row by row, pixel (x, y) at y * width + x, with width and height filled in by
    // the same read.
    EXPECT_TRUE(WqControlReadWindowPixels(window_, &pixels, width, height));
    return pixels;
  }

  wqtest::RecordingWindowClass window_class_;
  HWND window_ = nullptr;
};

TEST_F(WindowPresentTest, AWindowStartsBlackAndShowsWhatGdiDrawsIntoIt) {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels = Pixels(&width, &height);
  ASSERT_EQ(width, 64);
  ASSERT_EQ(height, 48);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; }));

  HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  RECT area{8, 4, 24, 12};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window_, dc);

  pixels = Pixels(&width, &height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // RECT right and bottom are exclusive, so {8, 4, 24, 12} covers x 8 to 23 and y 4 to 11, a
      // 16×8 block.
      bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
      ASSERT_EQ(pixels[y * width + x], inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
}

TEST_F(WindowPresentTest, ResizingKeepsThePixelsAndBlackensTheNewArea) {
  HDC dc = GetDC(window_);
  RECT all{0, 0, 64, 48};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window_, dc);
  SetWindowPos(window_, nullptr, 0, 0, 80, 40, SWP_NOMOVE | SWP_NOZORDER);
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels = Pixels(&width, &height);
  ASSERT_EQ(width, 80);
  ASSERT_EQ(height, 40);
  EXPECT_EQ(pixels[0], 0xFFFFFFu);
  // After growing from 64×48 to 80×40, the last row keeps white up to column 63 (index 39 * 80 +
  // 63 = 3183), and column 64 is new area.
  EXPECT_EQ(pixels[39 * 80 + 63], 0xFFFFFFu);
  EXPECT_EQ(pixels[39 * 80 + 64], 0u);
}

TEST(WindowDisplayTest, TheDisplayModesAndChangesToThem) {
  DEVMODEA current{};
  current.dmSize = sizeof current;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
  EXPECT_EQ(current.dmSize, sizeof current);
  EXPECT_EQ(current.dmBitsPerPel, 32u);  // a 24-bit-deep display stores 32-bit pixels
  EXPECT_EQ(static_cast<int>(current.dmPelsWidth), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(current.dmDisplayFrequency, 0u);

  bool listed = false;
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  // Enumeration stops at the first index the call refuses.
  for (DWORD index = 0; EnumDisplaySettingsA(nullptr, index, &mode); ++index) {
    listed = listed || (mode.dmPelsWidth == current.dmPelsWidth && mode.dmPelsHeight == current.dmPelsHeight &&
                        mode.dmBitsPerPel == current.dmBitsPerPel);
  }
  EXPECT_TRUE(listed);

  EXPECT_EQ(ChangeDisplaySettingsA(&current, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  DEVMODEA odd = current;
  odd.dmPelsWidth = 123;
  // A width of 123 matches no listed mode, so the change is refused.
  EXPECT_EQ(ChangeDisplaySettingsA(&odd, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  // A second display device is not enumerated.
  EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", 0, &mode));
}

}  // namespace
