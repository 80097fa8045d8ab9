// A windowed device whose window gets another size: a present without
// rectangles fills the whole client area with the back buffer, scaled, on
// the display as in the read-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_test_support.h"
#include "support/other_x_client.h"
#include "user32/window_presenter.h"
#include "user32/x11_window_loss.h"

namespace {

constexpr int kBackWidth = 640;
constexpr int kBackHeight = 480;

struct ResizeCase {
  const char* name;
  int width;
  int height;
  bool by_window_system;  // else by the program's SetWindowPos
};

const ResizeCase kResizeCases[] = {
    {"SmallerByTheUser", 400, 300, true},
    {"LargerByTheUser", 1200, 1000, true},
    {"SmallerByTheProgram", 400, 300, false},
    {"LargerByTheProgram", 1200, 1000, false},
    // One side alone changes: the other keeps the size it had.
    {"WiderOnlyByTheUser", 800, kBackHeight, true},
    {"TallerOnlyByTheUser", kBackWidth, 600, true},
    {"WiderOnlyByTheProgram", 800, kBackHeight, false},
    {"TallerOnlyByTheProgram", kBackWidth, 600, false},
};

// The back buffer's four quadrants, clockwise from the top-left.
constexpr std::uint32_t kQuadrants[4] = {0xFF0000u, 0x00FF00u, 0xFFFFFFu, 0x0000FFu};

// Where a quadrant's centre and its outer corner pixel lie in a client area
// of the given size, with the colour each must show.
struct Sample {
  int x;
  int y;
  std::uint32_t color;
};

std::vector<Sample> QuadrantSamples(int width, int height) {
  return {{width / 4, height / 4, kQuadrants[0]},
          {width * 3 / 4, height / 4, kQuadrants[1]},
          {width * 3 / 4, height * 3 / 4, kQuadrants[2]},
          {width / 4, height * 3 / 4, kQuadrants[3]},
          {0, 0, kQuadrants[0]},
          {width - 1, 0, kQuadrants[1]},
          {width - 1, height - 1, kQuadrants[2]},
          {0, height - 1, kQuadrants[3]}};
}

// Empty when the picture shows the four quadrants over the whole area, else
// what is wrong.
std::string QuadrantsMismatch(const std::vector<std::uint32_t>& pixels, int width, int height, int want_width,
                              int want_height) {
  if (width != want_width || height != want_height) {
    return "size " + std::to_string(width) + "x" + std::to_string(height);
  }
  for (const Sample& sample : QuadrantSamples(width, height)) {
    const std::uint32_t shown = pixels[static_cast<std::size_t>(sample.y) * width + sample.x];
    if (shown != sample.color) {
      return "(" + std::to_string(sample.x) + "," + std::to_string(sample.y) + ") shows " + std::to_string(shown);
    }
  }
  return {};
}

class D3d9ResizeTest : public wqtest::D3d9DeviceTest, public testing::WithParamInterface<ResizeCase> {
 protected:
  void SetUp() override { SetUpWindowAndDevice(kBackWidth, kBackHeight); }

  void PaintQuadrants() {
    const D_D3DRECT quadrants[4] = {{0, 0, kBackWidth / 2, kBackHeight / 2},
                                    {kBackWidth / 2, 0, kBackWidth, kBackHeight / 2},
                                    {kBackWidth / 2, kBackHeight / 2, kBackWidth, kBackHeight},
                                    {0, kBackHeight / 2, kBackWidth / 2, kBackHeight}};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      device_->Clear(1, &quadrants[quadrant], D_D3DCLEAR_TARGET, 0xFF000000u | kQuadrants[quadrant], 1.0f, 0);
    }
  }
};

TEST_P(D3d9ResizeTest, APresentWithoutRectanglesScalesTheBackBufferToTheWholeClientArea) {
  const ResizeCase& resize = GetParam();
  wqtest::OtherClientView view(wqplat::X11WindowOf(wqplat::FindWindowPresenter(window_)->sdl_window()));
  ASSERT_TRUE(view.usable()) << "no X display that keeps a window's contents";
  PaintQuadrants();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3D_OK);

  if (resize.by_window_system) {
    view.Resize(resize.width, resize.height);
  } else {
    SetWindowPos(window_, nullptr, 0, 0, resize.width, resize.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ASSERT_TRUE(wqtest::WaitForClientSize(window_, resize.width, resize.height));
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3D_OK);
  wqtest::ExpectShownAlike(window_, view, [&](const std::vector<std::uint32_t>& pixels, int width, int height) {
    return QuadrantsMismatch(pixels, width, height, resize.width, resize.height);
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, D3d9ResizeTest, testing::ValuesIn(kResizeCases),
                         [](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
