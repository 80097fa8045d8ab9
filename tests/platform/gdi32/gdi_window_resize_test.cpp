// A window the user resizes, drawn through GDI as the software renderer
// copies its screen: a picture set at (0, 0) shows unscaled at the client
// area's top-left, on the display as in the read-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "support/other_x_client.h"
#include "support/window_test_support.h"
#include "user32/window_presenter.h"
#include "user32/x11_window_loss.h"

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

struct ResizeCase {
  const char* name;
  int width;
  int height;
};

// One side alone may change: the other keeps the picture's.
const ResizeCase kResizeCases[] = {{"Smaller", 400, 300},
                                   {"Larger", 1200, 1000},
                                   {"WiderOnly", 800, kPictureHeight},
                                   {"TallerOnly", kPictureWidth, 600}};

// The picture's colour at a client pixel: four quadrants, clockwise from the
// top-left, and black where the client area reaches past the picture.
std::uint32_t PictureAt(int x, int y) {
  if (x >= kPictureWidth || y >= kPictureHeight) return 0;
  const bool right = x >= kPictureWidth / 2;
  const bool bottom = y >= kPictureHeight / 2;
  if (!bottom) return right ? 0x00FF00u : 0xFF0000u;
  return right ? 0xFFFFFFu : 0x0000FFu;
}

// Empty when every sampled client pixel shows the picture, else what is
// wrong.
std::string TopLeftPictureMismatch(const std::vector<std::uint32_t>& pixels, int width, int height,
                                   const ResizeCase& want) {
  if (width != want.width || height != want.height) {
    return "size " + std::to_string(width) + "x" + std::to_string(height);
  }
  const int columns[] = {0, kPictureWidth / 4, kPictureWidth * 3 / 4, kPictureWidth - 1, kPictureWidth, width - 1};
  const int rows[] = {0, kPictureHeight / 4, kPictureHeight * 3 / 4, kPictureHeight - 1, kPictureHeight, height - 1};
  for (int y : rows) {
    for (int x : columns) {
      if (x >= width || y >= height) continue;
      const std::uint32_t shown = pixels[static_cast<std::size_t>(y) * width + x];
      if (shown != PictureAt(x, y)) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " + std::to_string(shown);
      }
    }
  }
  return {};
}

class GdiWindowResizeTest : public testing::TestWithParam<ResizeCase> {
 protected:
  void SetUp() override {
    window_ = window_class_.Create(WS_POPUP, 0, kPictureWidth, kPictureHeight);
    ShowWindow(window_, SW_SHOW);
    wqtest::DispatchQueued();
  }

  // Copies the picture 1:1 to the window at (0, 0), top-down with bit-field
  // masks, as the software renderer presents its screen.
  void CopyPictureToWindow() {
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), kPictureWidth, -kPictureHeight, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0},
           {0xFF0000, 0x00FF00, 0x0000FF}};
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x)
        picture[static_cast<std::size_t>(y) * kPictureWidth + x] = PictureAt(x, y);
    }
    HDC dc = GetDC(window_);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, kPictureWidth, kPictureHeight, 0, 0, 0, kPictureHeight, picture.data(),
                                reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS),
              kPictureHeight);
    ReleaseDC(window_, dc);
  }

  wqtest::RecordingWindowClass window_class_;
  HWND window_ = nullptr;
};

TEST_P(GdiWindowResizeTest, APictureSetAtTheOriginShowsUnscaledAtTheTopLeft) {
  const ResizeCase& resize = GetParam();
  wqtest::OtherClientView view(wqplat::X11WindowOf(wqplat::FindWindowPresenter(window_)->sdl_window()));
  ASSERT_TRUE(view.usable()) << "no X display that keeps a window's contents";
  view.Resize(resize.width, resize.height);
  ASSERT_TRUE(wqtest::WaitForClientSize(window_, resize.width, resize.height));
  CopyPictureToWindow();
  wqtest::ExpectShownAlike(window_, view, [&](const std::vector<std::uint32_t>& pixels, int width, int height) {
    return TopLeftPictureMismatch(pixels, width, height, resize);
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, GdiWindowResizeTest, testing::ValuesIn(kResizeCases),
                         [](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
