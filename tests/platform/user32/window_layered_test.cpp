// UpdateLayeredWindow: a DIB section's picture becomes the whole window of a
// layered window. Colour-keyed pixels and alpha 0 are holes in the
// window's shape; partial alpha shows as the premultiplied colour (over
// black); the window moves and takes the picture's size.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/window_test_support.h"
#include "user32/window_presenter.h"

namespace {

// Fixture whose tests all draw on one 8 x 4 layered popup and an 8 x 4 32-bit DIB section of the
// same size, selected into a memory DC that serves as UpdateLayeredWindow's source.
class LayeredWindowTest : public testing::Test {
 protected:
  // The window is shown and its queued messages dispatched before any test body runs, so each test
  // starts from a shown, settled window.
  void SetUp() override {
    window_ = window_class_.Create(WS_POPUP, WS_EX_LAYERED, 8, 4);
    ShowWindow(window_, SW_SHOW);
    wqtest::DispatchQueued();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    // A negative height makes the DIB top-down, so bits_[i] is row i / 8, column i % 8, the same
    // order Pixels() reads the window in.
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    ASSERT_NE(bitmap_, nullptr);
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
  }
  // The DC's original object is put back before the DC and the bitmap are deleted, so the bitmap
  // is no longer selected when it is freed.
  void TearDown() override {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    DestroyWindow(window_);
  }
  // Reads back what the window shows, one 0x00RRGGBB value per pixel, and checks that the window
  // kept the picture's 8 x 4 size.
  std::vector<std::uint32_t> Pixels() {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(WqControlReadWindowPixels(window_, &pixels, &width, &height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    return pixels;
  }
  // True once the presenter has given the on-screen window a shape, the way holes are cut.
  bool Shaped() { return wqplat::FindWindowPresenter(window_)->shape_applied(); }

  wqtest::RecordingWindowClass window_class_;
  HWND window_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

TEST_F(LayeredWindowTest, ColourKeyedPictureMovesTheWindowAndCutsItsHoles) {
  // The key colour is the COLORREF 0x302010: red 0x10, green 0x20, blue 0x30, which is the DIB
  // value 0x00102030 written at every third pixel. The other pixels differ from it, for example
  // pixel 1 holds 0x00A0B0C1.
  for (int i = 0; i < 32; ++i) bits_[i] = i % 3 == 0 ? 0x00102030u : 0x00A0B0C0u + i;
  POINT position{40, 30};
  SIZE size{8, 4};
  POINT origin{0, 0};
  ASSERT_TRUE(UpdateLayeredWindow(window_, nullptr, &position, &size, dc_, &origin, 0x302010, nullptr, ULW_COLORKEY));
  const std::vector<std::uint32_t> pixels = Pixels();
  // Keyed pixels still read back with their own colour, so the holes show only in the window's
  // shape.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(pixels[i], bits_[i] & 0xFFFFFFu) << i;
  RECT rect{};
  GetWindowRect(window_, &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 30);
  // Xvfb has the shape extension: the holes are cut.
  EXPECT_TRUE(Shaped());
}

TEST_F(LayeredWindowTest, PerPixelAlphaShowsThePremultipliedColours) {
  // The four pixels are fully transparent, opaque, half alpha with an already premultiplied
  // colour, and alpha 1. Over black, each shows its stored colour bits unchanged.
  const std::uint32_t picture[4] = {0x00000000u, 0xFF204060u, 0x80102030u, 0x01010101u};
  for (int i = 0; i < 32; ++i) bits_[i] = picture[i % 4];
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(window_, nullptr, nullptr, nullptr, dc_, nullptr, 0, &blend, ULW_ALPHA));
  const std::vector<std::uint32_t> pixels = Pixels();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(pixels[i], picture[i % 4] & 0xFFFFFFu) << i;
  EXPECT_TRUE(Shaped());
  // A constant alpha scales every colour as well.
  blend.SourceConstantAlpha = 128;
  ASSERT_TRUE(UpdateLayeredWindow(window_, nullptr, nullptr, nullptr, dc_, nullptr, 0, &blend, ULW_ALPHA));
  // A constant alpha of 128 scales pixel 1's 0x204060 by 128/255: 0x20 becomes 0x10, 0x40 becomes
  // 0x20 and 0x60 becomes 0x30, giving 0x102030.
  EXPECT_EQ(Pixels()[1], 0x10203000u >> 8);
}

TEST_F(LayeredWindowTest, RefusesWhatItCannotShow) {
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // A window without WS_EX_LAYERED is refused.
  HWND plain = window_class_.Create(WS_POPUP, 0, 8, 4);
  EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, nullptr, dc_, nullptr, 0, &blend, ULW_ALPHA));
  DestroyWindow(plain);
  EXPECT_FALSE(UpdateLayeredWindow(nullptr, nullptr, nullptr, nullptr, dc_, nullptr, 0, &blend, ULW_ALPHA));
  POINT outside{4, 0};  // the picture would read past the bitmap's right edge
  EXPECT_FALSE(UpdateLayeredWindow(window_, nullptr, nullptr, nullptr, dc_, &outside, 0, &blend, ULW_ALPHA));
  HDC empty = CreateCompatibleDC(nullptr);  // holds the 1 x 1 monochrome bitmap
  EXPECT_FALSE(UpdateLayeredWindow(window_, nullptr, nullptr, nullptr, empty, nullptr, 0, &blend, ULW_ALPHA));
  DeleteDC(empty);
  // With no source DC at all, the call still succeeds.
  EXPECT_TRUE(UpdateLayeredWindow(window_, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
}

}  // namespace
