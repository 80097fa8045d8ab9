// Compressed graphs across a lost device: the kept picture of a graph made
// from a compressed picture stays compressed, whether the graph is the
// whole picture or a part of it given a picture of its own, so that the
// rebuilt compressed textures take it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/graphics/draw_fixture.h"
#include "framework/graphics/dxt_picture.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/screen/graphics_start.h"

namespace {

using wqtest::At;

constexpr int kWidth = 64, kHeight = 32, kCell = 16;

class DxtGraphRestoreTest : public wqtest::DrawTest {
 protected:
  // The device loses itself under the program; the next frame rebuilds.
  static void LoseDevice() {
    WqControlLoseD3d9Devices();
    ASSERT_EQ(PresentScreen(), 0);
    ASSERT_EQ(PresentScreen(), 0);
    ASSERT_EQ(Graphics().deviceLost, 0);
  }

  // The whole graph at the top, the cells side by side below it.
  std::vector<std::uint32_t> DrawAll(int whole, const int* cells) {
    return FrameOf([&] {
      EXPECT_EQ(DrawGraph(0, 0, whole, TRUE), 0);
      for (int i = 0; i < kWidth / kCell; ++i) EXPECT_EQ(DrawGraph(i * kCell, kHeight, cells[i], TRUE), 0);
    });
  }
};

// Each channel of the opaque pixel within the device's rounding of blocks.
bool Near(std::uint32_t drawn, std::uint32_t pixel) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>(drawn >> shift & 0xFF) - static_cast<int>(pixel >> shift & 0xFF)) > 2) return false;
  return true;
}

TEST_F(DxtGraphRestoreTest, WholeAndPartialCompressedGraphsComeBackAfterALostDevice) {
  StartOn(true);
  BaseImage picture = wqtest::DxtTestPicture(1, kWidth, kHeight);
  const int whole = CreateGraphFromGraphImage(&picture, nullptr, 0, 0, 0);
  ASSERT_GE(whole, 0);
  int cells[kWidth / kCell] = {};
  ASSERT_EQ(CreateDivGraphFromGraphImage(&picture, nullptr, kWidth / kCell, kWidth / kCell, 1, kCell, kHeight, cells, 0,
                                         0, 0),
            0);
  ASSERT_EQ(FindGraphRecord(cells[0])->image->formatIndex, kTexFormatDxt1);
  // The second cell takes a picture of its own: a part of its image.
  BaseImage own = wqtest::DxtTestPicture(1, kCell, kHeight);
  BaseImage decoded = wqtest::DecodedLevel(picture, 0), ownDecoded = wqtest::DecodedLevel(own, 0);
  ASSERT_EQ(ReCreateGraphFromGraphImage(&own, nullptr, cells[1], 0, 0, 0), 0);

  const std::vector<std::uint32_t> before = DrawAll(whole, cells);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inOwn = x >= kCell && x < 2 * kCell;
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, inOwn ? ImageRow(&ownDecoded, y) + (x - kCell) * 4 : ImageRow(&decoded, y) + x * 4, 4);
      ASSERT_TRUE(Near(At(before, x, kHeight + y), pixel)) << x << ", " << y;
    }

  LoseDevice();
  ASSERT_EQ(IsDirect3DRendererInUse(), 1);
  EXPECT_EQ(DrawAll(whole, cells), before);

  ReleaseBaseImage(&ownDecoded);
  ReleaseBaseImage(&decoded);
  ReleaseBaseImage(&own);
  ReleaseBaseImage(&picture);
}

}  // namespace
