// Compressed pictures held in several texture pieces (wider than the
// largest piece, or cut into squares for a device that takes only square
// textures) draw as the picture decodes, at full size and at 1/16 through
// the mip levels: each piece's texture has every level written with its
// part of the picture, whatever the piece's offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "framework/graphics/draw_fixture.h"
#include "framework/graphics/dxt_picture.h"
#include "graphics/graph_record.h"

namespace {

using wqtest::At;

struct CutCase {
  const char* name;
  std::uint32_t kind;
  int width, height;
  bool squareOnly;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

// 1,200 is cut at 1,024, 1,152 and 1,184; the pieces at 1,152 and 1,184
// start inside a block from level 4 on. The squares of 32 start inside a
// block at their level 4 (2 x 2) for every other square.
const CutCase kCases[] = {
    {"Dxt1Wide", 1, 1200, 64, false},
    {"Dxt5Wide", 5, 1200, 64, false},
    {"Dxt1Squares", 1, 192, 32, true},
};

// Each channel of the pixel, drawn with its alpha over black, within
// `tolerance` of the frame's: the device's block decoder and filtering
// round otherwise than ours.
bool Near(std::uint32_t drawn, std::uint32_t pixel, int tolerance) {
  const int alpha = static_cast<int>(pixel >> 24);
  for (int shift = 0; shift < 24; shift += 8) {
    const int expected = (static_cast<int>(pixel >> shift & 0xFF) * alpha + 127) / 255;
    if (std::abs(static_cast<int>(drawn >> shift & 0xFF) - expected) > tolerance) return false;
  }
  return true;
}

class CutDxtPictureTest : public wqtest::DrawTest, public testing::WithParamInterface<CutCase> {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (GetParam().squareOnly) wqtest::ReportSquareOnlyTextures();
    StartOn(true);
    SetDrawMode(2);  // mip-mapped filtering
  }
  void TearDown() override {
    DrawTest::TearDown();
    WqControlSetD3d9Caps(nullptr);
  }

  // Expects columns [first, end) of `expected` at (x - first, y) of the
  // frame.
  static void ExpectShown(const std::vector<std::uint32_t>& frame, const BaseImage& expected, int x, int y, int first,
                          int end, int tolerance) {
    for (int row = 0; row < expected.height; ++row)
      for (int column = first; column < end; ++column) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, ImageRow(&expected, row) + column * 4, 4);
        const std::uint32_t drawn = At(frame, x + column - first, y + row);
        ASSERT_TRUE(Near(drawn, pixel, tolerance))
            << "column " << column << ", row " << row << std::hex << ": drawn " << drawn << ", picture " << pixel;
      }
  }
};

TEST_P(CutDxtPictureTest, DrawsAsThePictureDecodesAtFullSizeAndAtASixteenth) {
  const CutCase& c = GetParam();
  BaseImage picture = wqtest::DxtTestPicture(c.kind, c.width, c.height);
  const int graph = CreateGraphFromGraphImage(&picture, nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  ASSERT_GT(FindGraphRecord(graph)->image->entryCount, 2);

  // Full size: the left part at the top, the right part below it.
  const int shown = std::min(c.width, wqtest::kFrameWidth);
  const std::vector<std::uint32_t> full = FrameOf([&] {
    EXPECT_EQ(DrawGraph(0, 0, graph, TRUE), 0);
    EXPECT_EQ(DrawGraph(shown - c.width, c.height, graph, TRUE), 0);
  });
  BaseImage level0 = wqtest::DecodedLevel(picture, 0);
  ExpectShown(full, level0, 0, 0, 0, shown, 2);
  ExpectShown(full, level0, 0, c.height, c.width - shown, c.width, 2);

  // A sixteenth: every screen pixel is a texel of level 4.
  const std::vector<std::uint32_t> small =
      FrameOf([&] { EXPECT_EQ(DrawGraphStretched(0, 0, c.width / 16, c.height / 16, graph, TRUE), 0); });
  BaseImage level4 = wqtest::DecodedLevel(picture, 4);
  ExpectShown(small, level4, 0, 0, 0, level4.width, 4);

  ReleaseBaseImage(&level4);
  ReleaseBaseImage(&level0);
  ReleaseBaseImage(&picture);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CutDxtPictureTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

}  // namespace
