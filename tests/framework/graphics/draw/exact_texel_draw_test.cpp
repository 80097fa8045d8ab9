// Graphs drawn at whole pixels and their own size show their texels
// exactly, on both renderers and on any rasterizer: every pixel is the
// texel under it, also where a narrowed draw area or the screen's edge cuts
// the graph, where the cut edges would otherwise fall on pixel centres and
// leave the covered pixels to the rasterizer's own rule; and turned by
// whole quarters, mirrored or not, every texel lands on the pixel its
// turned centre lies on. (CTest runs this suite once more on Mesa's other
// software rasterizer.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "framework/graphics/draw_fixture.h"

namespace {

using wqtest::kFrameHeight;
using wqtest::kFrameWidth;

// An odd-sized picture whose every texel differs from its neighbours; each
// channel a multiple of 8, so that every screen format holds it exactly.
constexpr int kWidth = 37;
constexpr int kHeight = 29;
std::uint32_t Texel(int x, int y) {
  return static_cast<std::uint32_t>((x * 6 + 16) << 16 | (y * 8 + 16) << 8 | ((x + 2 * y) % 24 * 8 + 32));
}

struct Draw {
  int x, y;
  RECT area;  // the draw area for this draw
  const char* what;
};

class ExactTexelDrawTest : public wqtest::DrawTest, public testing::WithParamInterface<bool> {
 protected:
  // Fails on every pixel of the frame that is not the expected one (the
  // first few named), and says how many there were.
  static void ExpectFrame(const std::vector<std::uint32_t>& frame, const std::vector<std::uint32_t>& expected) {
    int differing = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const std::uint32_t got = wqtest::At(frame, x, y), want = wqtest::At(expected, x, y);
        if (got == want) continue;
        if (++differing <= 5) {
          ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << got << ", the texel is " << want;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // The frame the draws give: black, then each draw's texels inside its area.
  static std::vector<std::uint32_t> Expected(const std::vector<Draw>& draws) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0);
    for (const Draw& d : draws) {
      for (int y = std::max<int>(d.y, d.area.top); y < std::min<int>(d.y + kHeight, d.area.bottom); ++y) {
        for (int x = std::max<int>(d.x, d.area.left); x < std::min<int>(d.x + kWidth, d.area.right); ++x) {
          frame[static_cast<std::size_t>(y) * kFrameWidth + x] = Texel(x - d.x, y - d.y);
        }
      }
    }
    return frame;
  }
};

TEST_P(ExactTexelDrawTest, EveryPixelIsTheTexelUnderIt) {
  StartOn(GetParam());
  const int graph = MakeGraph(kWidth, kHeight, false, Texel);
  const RECT screen{0, 0, kFrameWidth, kFrameHeight};
  const std::vector<Draw> draws = {
      {40, 30, screen, "whole"},
      {101, 33, RECT{110, 40, 127, 51}, "cut on all four sides by the draw area"},
      {200, 30, RECT{200, 30, 219, 45}, "cut on the right and bottom"},
      {-15, 100, screen, "cut by the screen's left edge"},
      {kFrameWidth - 20, kFrameHeight - 9, screen, "cut by the screen's right and bottom edges"},
  };
  const std::vector<std::uint32_t> frame = FrameOf([&] {
    for (const Draw& d : draws) {
      ASSERT_EQ(SetDrawArea(d.area.left, d.area.top, d.area.right, d.area.bottom), 0) << d.what;
      EXPECT_EQ(DrawGraph(d.x, d.y, graph, 0), 0) << d.what;
    }
    SetDrawArea(0, 0, kFrameWidth, kFrameHeight);
  });
  ExpectFrame(frame, Expected(draws));
}

// Twice a texel centre's offset from the turning centre along one axis of
// `size` texels, the other axis being `other` texels long: the centre lies
// half way along, except on an even side beside an odd one, where it lies
// on the middle texel after the half way.
int TwiceFromCentre(int texel, int size, int other) {
  const int twiceHalf = size % 2 == 0 && other % 2 != 0 ? size - 1 : size;
  return 2 * texel + 1 - twiceHalf;
}

// A turned draw about the centre pixel: of a graph of two even sides,
// about that pixel's top-left corner.
struct TurnedDraw {
  int graph;
  int width, height;
  double angle;
  int quarters;  // the clockwise quarter turns the angle makes
  int mirrored;
  int centreX, centreY;
};

// (x, y) turned clockwise by whole quarters.
void TurnByQuarters(int quarters, int* x, int* y) {
  for (int i = 0; i < quarters; ++i) {
    const int turnedX = -*y;
    *y = *x;
    *x = turnedX;
  }
}

// The pixel that holds texel (tx, ty): where its centre lies, turned. The
// one way the software screen departs from the device: of a graph with one
// even and one odd side, where the even side runs rightwards or downwards
// after the turn, the kernels put its texels a pixel short of the device,
// which shortens that side's half extent by half a pixel.
void TurnedPixel(const TurnedDraw& d, bool software, int tx, int ty, int* x, int* y) {
  int dx = TwiceFromCentre(tx, d.width, d.height) * (d.mirrored ? -1 : 1);
  int dy = TwiceFromCentre(ty, d.height, d.width);
  TurnByQuarters(d.quarters, &dx, &dy);
  const int corner = d.width % 2 == 0 && d.height % 2 == 0 ? 1 : 0;
  *x = (2 * d.centreX - corner + dx) / 2;
  *y = (2 * d.centreY - corner + dy) / 2;
  if (!software || d.width % 2 == d.height % 2) return;
  int evenX = d.width % 2 == 0 ? (d.mirrored ? -1 : 1) : 0, evenY = d.width % 2 == 0 ? 0 : 1;
  TurnByQuarters(d.quarters, &evenX, &evenY);
  if (evenX > 0) --*x;
  if (evenY > 0) --*y;
}

TEST_P(ExactTexelDrawTest, WholeQuarterTurnsPutEveryTexelOnThePixelOfItsTurnedCentre) {
  StartOn(GetParam());
  constexpr double kPi = std::numbers::pi;
  const struct {
    double angle;
    int quarters;
  } turns[] = {{0.0, 0}, {kPi / 2, 1}, {kPi, 2}, {kPi * 1.5, 3}, {-kPi / 2, 3}, {kPi * 2.5, 1}};
  // Every pairing of odd and even sides, each large enough that a texel
  // out of place along a side or across a diagonal moves pixels.
  const struct { int width, height; } sizes[] = {{13, 8}, {8, 13}, {12, 8}, {13, 9}};
  std::vector<TurnedDraw> draws;
  for (const auto& size : sizes) {
    const int graph = MakeGraph(size.width, size.height, false, Texel);
    for (const auto& turn : turns) {
      for (const int mirrored : {0, 1}) {
        const int cell = static_cast<int>(draws.size());
        draws.push_back({graph, size.width, size.height, turn.angle, turn.quarters, mirrored, 20 + cell % 30 * 24,
                         20 + cell / 30 * 24});
      }
    }
  }
  const std::vector<std::uint32_t> frame = FrameOf([&] {
    for (const TurnedDraw& d : draws)
      EXPECT_EQ(DrawGraphRotated(d.centreX, d.centreY, 1.0, d.angle, d.graph, 0, d.mirrored), 0);
  });
  // Each texel on its pixel, and nothing else drawn.
  std::ptrdiff_t texels = 0;
  for (const TurnedDraw& d : draws) {
    int misplaced = 0;
    for (int ty = 0; ty < d.height; ++ty) {
      for (int tx = 0; tx < d.width; ++tx) {
        int x = 0, y = 0;
        TurnedPixel(d, !GetParam(), tx, ty, &x, &y);
        misplaced += wqtest::At(frame, x, y) != Texel(tx, ty) ? 1 : 0;
      }
    }
    texels += d.width * d.height;
    EXPECT_EQ(misplaced, 0) << d.width << " x " << d.height << " at " << d.angle << (d.mirrored ? ", mirrored" : "");
  }
  EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](std::uint32_t pixel) { return pixel != 0; }), texels);
}

INSTANTIATE_TEST_SUITE_P(Renderers, ExactTexelDrawTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "Software"; });

}  // namespace
