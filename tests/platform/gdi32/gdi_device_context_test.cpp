// Device contexts: stock selections, SelectObject and deletion rules, device
// capabilities, and window DCs drawing through the window surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi32/window_surface.h"
#include "platform/windows.h"
#include "user32/desktop_mode.h"

namespace {

// A fresh memory DC hands back its starting objects from the first SelectObject of each kind: the
// system font and a 1 x 1 one-bit bitmap.
TEST(GdiDeviceContextTest, AFreshMemoryDcHoldsAStockFontAndBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, NONANTIALIASED_QUALITY, FIXED_PITCH,
                           "ＭＳ ゴシック");
  ASSERT_NE(font, nullptr);
  BITMAPINFO info{};
  // A negative height makes the section top-down; the section is 4 x 4 at 32 bits.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_NE(section, nullptr);

  const HGDIOBJ stock_font = SelectObject(dc, font);
  const HGDIOBJ stock_bitmap = SelectObject(dc, section);
  EXPECT_EQ(stock_font, GetStockObject(SYSTEM_FONT));
  ASSERT_NE(stock_bitmap, nullptr);
  BITMAP described{};
  ASSERT_EQ(GetObjectA(stock_bitmap, sizeof(described), &described), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(described.bmWidth, 1);
  EXPECT_EQ(described.bmHeight, 1);
  EXPECT_EQ(described.bmBitsPixel, 1);

  // Selecting again returns what the previous call put in.
  EXPECT_EQ(SelectObject(dc, stock_font), font);
  EXPECT_EQ(SelectObject(dc, stock_bitmap), section);
  // Both objects delete only after the stock ones are selected back, because a selected object
  // cannot be deleted.
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_TRUE(DeleteObject(section));
  EXPECT_TRUE(DeleteDC(dc));
}

// A bitmap can be selected into one DC at a time, and while it is selected it can be neither moved
// to another DC nor deleted.
TEST(GdiDeviceContextTest, SelectedObjectsCannotBeDeletedAndBitmapsLiveInOneDc) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(first, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);

  const HGDIOBJ stock_bitmap = SelectObject(first, section);
  EXPECT_EQ(SelectObject(second, section), nullptr);
  EXPECT_FALSE(DeleteObject(section));
  static_cast<BYTE*>(bits)[0] = 1;  // still valid while selected

  SelectObject(first, stock_bitmap);
  // Once the first DC holds its stock bitmap again, the section is free for the second DC.
  EXPECT_NE(SelectObject(second, section), nullptr);
  EXPECT_TRUE(DeleteDC(second));
  // Deleting the second DC released its selection, so the section deletes now; the repeat fails
  // because the handle is gone.
  EXPECT_TRUE(DeleteObject(section));
  EXPECT_FALSE(DeleteObject(section));
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_FALSE(DeleteDC(first));
}

// DeleteObject reports success on a stock object, yet the same handle keeps coming back
// afterwards.
TEST(GdiDeviceContextTest, StockObjectsAreSharedAndSurviveDeletion) {
  for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_FIXED_FONT}) {
    const HGDIOBJ object = GetStockObject(index);
    ASSERT_NE(object, nullptr) << index;
    EXPECT_EQ(GetStockObject(index), object);
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(GetStockObject(index), object);
  }
  // Indices outside the stock table, whether negative or too large, give nullptr.
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);

  LOGFONTA system{};
  ASSERT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(system), &system), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(system.lfWeight, FW_BOLD);
}

// A memory DC reports the desktop mode's size, depth and refresh rate, while LOGPIXELSY is a fixed
// 96 and PLANES is 1. A null DC answers 0.
TEST(GdiDeviceContextTest, DeviceCapsReportTheDesktopMode) {
  HDC dc = CreateCompatibleDC(nullptr);
  const wqplat::DesktopMode mode = wqplat::GetDesktopMode();
  struct Cap {
    int index;
    int expected;
  };
  for (const Cap& cap : {Cap{HORZRES, mode.width}, Cap{VERTRES, mode.height}, Cap{BITSPIXEL, mode.bits_per_pixel},
                         Cap{PLANES, 1}, Cap{LOGPIXELSY, 96}, Cap{VREFRESH, mode.refresh_rate}}) {
    EXPECT_EQ(GetDeviceCaps(dc, cap.index), cap.expected) << cap.index;
  }
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
  DeleteDC(dc);

  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), mode.height);
  // The screen DC from GetDC(nullptr) refuses DeleteDC and is given back only through ReleaseDC,
  // which returns 1.
  EXPECT_FALSE(DeleteDC(screen));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(GdiDeviceContextTest, FontGetObjectReturnsTheRequestWithTheFaceCutAtACharacter) {
  // 16 double-byte characters: 32 bytes, one more than the field holds.
  const char* long_face = "あいうえおかきくけこさしすせそた";
  HFONT font =
      CreateFontA(-20, 0, 0, 0, 700, 1, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, VARIABLE_PITCH, long_face);
  ASSERT_NE(font, nullptr);
  // With a null buffer GetObjectA only reports the size it needs. A buffer one byte short returns
  // 0, as checked below.
  EXPECT_EQ(GetObjectA(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
  LOGFONTA logfont{};
  ASSERT_EQ(GetObjectA(font, sizeof(logfont), &logfont), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(logfont.lfHeight, -20);
  EXPECT_EQ(logfont.lfWeight, 700);
  EXPECT_EQ(logfont.lfItalic, 1);
  EXPECT_EQ(logfont.lfCharSet, DEFAULT_CHARSET);
  // The name field holds 31 bytes and a terminator, and a 31st byte would be the first half of the
  // 16th character. So the copy stops at 30 bytes, which is 15 whole characters.
  EXPECT_EQ(std::string(logfont.lfFaceName), std::string(long_face, 30));
  EXPECT_EQ(GetObjectA(font, sizeof(logfont) - 1, &logfont), 0);
  DeleteObject(font);
}

TEST(GdiDeviceContextTest, TheModuleExportsItsFunctionsToLoadLibrary) {
  HMODULE gdi32 = LoadLibraryA("GDI32.DLL");
  ASSERT_NE(gdi32, nullptr);
  // GetProcAddress on the loaded module gives the same addresses the test links against directly.
  // A name the module does not export gives nullptr.
  EXPECT_EQ(GetProcAddress(gdi32, "GetGlyphOutlineA"), reinterpret_cast<FARPROC>(&GetGlyphOutlineA));
  EXPECT_EQ(GetProcAddress(gdi32, "StretchDIBits"), reinterpret_cast<FARPROC>(&StretchDIBits));
  EXPECT_EQ(GetProcAddress(gdi32, "TextOutA"), nullptr);
  FreeLibrary(gdi32);
}

// A window surface standing in for the window module: one window of a fixed
// client size whose pixels the test reads back.
constexpr int kClientWidth = 8;
constexpr int kClientHeight = 6;

// This surface knows only the one window handle from Window(). It stores each blit into client
// without the top byte and counts the blits.
class FakeWindowSurface : public wqplat::WindowSurface {
 public:
  bool GetClientSize(HWND window, int* width, int* height) override {
    if (window != Window()) return false;
    *width = kClientWidth;
    *height = kClientHeight;
    return true;
  }

  void BlitBgra32(HWND window, int x, int y, int width, int height, const std::uint32_t* pixels,
                  int stride_pixels) override {
    ASSERT_EQ(window, Window());
    // GDI has to clip every blit to the client area before it reaches the surface; a rectangle
    // that pokes out fails the test here.
    ASSERT_TRUE(x >= 0 && y >= 0 && x + width <= kClientWidth && y + height <= kClientHeight);
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        client[(y + row) * kClientWidth + x + column] = pixels[row * stride_pixels + column] & 0xFFFFFF;
      }
    }
    ++blits;
  }

  static HWND Window() { return reinterpret_cast<HWND>(0x1234); }

  std::vector<std::uint32_t> client = std::vector<std::uint32_t>(kClientWidth * kClientHeight, 0);
  int blits = 0;
};

class GdiWindowDcTest : public ::testing::Test {
 protected:
  // The fake is installed for each test and removed afterwards, so that later tests see no window
  // surface.
  void SetUp() override { wqplat::SetWindowSurface(&surface_); }
  void TearDown() override { wqplat::SetWindowSurface(nullptr); }

  FakeWindowSurface surface_;
};

// A handle the surface does not know gets no DC. A window DC refuses DeleteDC and is released only
// with its own window, and only once.
TEST_F(GdiWindowDcTest, WindowDcsExistOnlyForKnownWindowsAndGoBackThroughReleaseDc) {
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x999)), nullptr);
  HDC dc = GetDC(FakeWindowSurface::Window());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(0x999), dc), 0);
  EXPECT_EQ(ReleaseDC(FakeWindowSurface::Window(), dc), 1);
  EXPECT_EQ(ReleaseDC(FakeWindowSurface::Window(), dc), 0);
}

TEST_F(GdiWindowDcTest, FillRectPaintsTheClippedRectangleInOneBlit) {
  HDC dc = GetDC(FakeWindowSurface::Window());
  // Clipped to the 8 x 6 client, this rectangle covers x 6 to 7 and y 0 to 1, which is four pixels
  // sent in a single blit.
  const RECT rect{6, -2, 20, 2};
  EXPECT_EQ(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(surface_.blits, 1);
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      const bool inside = x >= 6 && y < 2;
      EXPECT_EQ(surface_.client[y * kClientWidth + x], inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
  // NULL_BRUSH and a rectangle wholly outside the client both return 1 without any blit, while a
  // null brush handle returns 0.
  EXPECT_EQ(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_EQ(surface_.blits, 1);
  const RECT outside{20, 20, 30, 30};
  EXPECT_EQ(FillRect(dc, &outside, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(surface_.blits, 1);
  EXPECT_EQ(FillRect(dc, &rect, nullptr), 0);
  ReleaseDC(FakeWindowSurface::Window(), dc);
}

TEST_F(GdiWindowDcTest, StretchDIBitsDoublesAPictureByNearestNeighbour) {
  // A 4 x 3 top-down 32-bit picture with bit-field masks, as the software
  // screen presenter describes its screen.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{sizeof(BITMAPINFOHEADER), 4, -3, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF}};
  std::vector<std::uint32_t> picture(12);
  for (int i = 0; i < 12; ++i) picture[i] = 0x010101u * (i + 1);

  HDC dc = GetDC(FakeWindowSurface::Window());
  // Going from 4 x 3 to 8 x 6 doubles each axis and returns the 3 source scan lines. Client pixel
  // (5, 3) takes source (2, 1), which is picture[6].
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 8, 6, 0, 0, 4, 3, picture.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            3);
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      EXPECT_EQ(surface_.client[y * kClientWidth + x], picture[(y / 2) * 4 + x / 2]) << x << "," << y;
    }
  }
  // The same picture 1:1 lands unscaled at an offset, clipped by the client.
  EXPECT_EQ(SetDIBitsToDevice(dc, 5, 4, 4, 3, 0, 0, 0, 3, picture.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                              DIB_RGB_COLORS),
            3);
  EXPECT_EQ(surface_.client[4 * kClientWidth + 5], picture[0]);
  EXPECT_EQ(surface_.client[5 * kClientWidth + 7], picture[4 + 2]);
  ReleaseDC(FakeWindowSurface::Window(), dc);

  // With the surface gone, even the known window gets no DC.
  wqplat::SetWindowSurface(nullptr);
  EXPECT_EQ(GetDC(FakeWindowSurface::Window()), nullptr);
}

}  // namespace
