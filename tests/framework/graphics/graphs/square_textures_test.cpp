// Graphs on a device that accepts only square textures: every texture is a
// square, the squares cover the image once, and the graph draws as on any
// other device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/graphics/draw_fixture.h"
#include "graphics/graph_record.h"

namespace {

using wqtest::At;

// A different opaque colour for every pixel of a graph of that size.
wqtest::PixelFunction Gradient(int width, int height) {
  // Red is x * 255 / width and green is y * 255 / height, using integer division, with blue 0x80.
  // For example, (100, 25) in a 200 x 50 graph gives red 127 and green 127.
  return [=](int x, int y) {
    return 0xFF000080u | static_cast<std::uint32_t>(x * 255 / width) << 16 |
           static_cast<std::uint32_t>(y * 255 / height) << 8;
  };
}

class SquareTexturesTest : public wqtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Square-only caps are reported before StartOn, so the device starts with them.
    wqtest::ReportSquareOnlyTextures();
    StartOn(true);
  }
  void TearDown() override {
    DrawTest::TearDown();
    // Caps are reset after the base teardown, so later tests see the default device.
    WqControlSetD3d9Caps(nullptr);
  }
};

TEST_F(SquareTexturesTest, TexturesAreSquaresThatCoverTheImageOnce) {
  struct Size {
    int width, height;
  };
  // The cases are a wide graph, a tall graph, a square one and one wider than 1,024.
  for (const Size size : {Size{200, 50}, Size{50, 200}, Size{100, 100}, Size{1200, 10}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    const int graph = MakeGraph(size.width, size.height, false, Gradient(size.width, size.height));
    const GraphRecord* record = FindGraphRecord(graph);
    ASSERT_NE(record, nullptr);
    const GraphImageInfo& info = *record->image;
    // covered counts how many texture entries claim each pixel of the graph.
    std::vector<int> covered(static_cast<std::size_t>(size.width) * size.height);
    for (int i = 0; i < info.entryCount; ++i) {
      const GraphTextureEntry& entry = info.entries[i];
      EXPECT_EQ(entry.textureWidth, entry.textureHeight) << i;
      EXPECT_NE(entry.texture, nullptr) << i;
      for (int y = entry.y; y < entry.y + entry.usedHeight; ++y) {
        for (int x = entry.x; x < entry.x + entry.usedWidth; ++x)
          ++covered[static_cast<std::size_t>(y) * size.width + x];
      }
    }
    // Every pixel must be claimed exactly once, which means no gaps and no overlaps.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(covered.size()));
    int pieceArea = 0;
    // The pieces' areas must add up to exactly the graph's area.
    for (int i = 0; i < record->pieceCount; ++i) pieceArea += record->pieces[i].width * record->pieces[i].height;
    EXPECT_EQ(pieceArea, size.width * size.height);
  }
}

TEST_F(SquareTexturesTest, AWideTextureIsCutAlongItsLongerSide) {
  // One 256 x 64 texture on other devices: four squares of 64 here, the
  // cuts behind the first.
  const int graph = MakeGraph(200, 50, false, Gradient(200, 50));
  const GraphRecord* record = FindGraphRecord(graph);
  ASSERT_NE(record, nullptr);
  const GraphImageInfo& info = *record->image;
  ASSERT_EQ(info.entryCount, 4);
  // 64 + 64 + 64 + 8 = 200, so the last square is only partly used.
  const int usedWidths[] = {64, 64, 64, 8};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(info.entries[i].x, 64 * i);
    EXPECT_EQ(info.entries[i].y, 0);
    EXPECT_EQ(info.entries[i].textureWidth, 64);
    EXPECT_EQ(info.entries[i].usedWidth, usedWidths[i]);
    EXPECT_EQ(info.entries[i].usedHeight, 50);
  }
  ASSERT_EQ(record->pieceCount, 4);
  EXPECT_EQ(record->pieces[3].destX, 192);
  // The last vertex of the last piece carries the used fractions 8 / 64 and 50 / 64 of its square.
  EXPECT_FLOAT_EQ(record->pieces[3].vertices[3][2], 8.0f / 64.0f);
  EXPECT_FLOAT_EQ(record->pieces[3].vertices[3][3], 50.0f / 64.0f);
}

TEST_F(SquareTexturesTest, CutGraphsDrawTheirWholePicture) {
  const int wide = MakeGraph(200, 50, false, Gradient(200, 50));
  const int tall = MakeGraph(50, 200, false, Gradient(50, 200));
  const std::vector<std::uint32_t> frame = FrameOf([&] {
    EXPECT_EQ(DrawGraph(10, 20, wide, 0), 0);
    EXPECT_EQ(DrawGraph(300, 20, tall, 0), 0);
  });
  const wqtest::PixelFunction wideColour = Gradient(200, 50), tallColour = Gradient(50, 200);
  for (int y = 0; y < 50; ++y) {
    // The frame holds colour without alpha, so the expected value is masked to 24 bits.
    for (int x = 0; x < 200; ++x) ASSERT_EQ(At(frame, 10 + x, 20 + y), wideColour(x, y) & 0xFFFFFF) << x << ", " << y;
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 50; ++x) ASSERT_EQ(At(frame, 300 + x, 20 + y), tallColour(x, y) & 0xFFFFFF) << x << ", " << y;
  }
  // (210, 20) is just right of the wide graph's columns 10..209, and (300, 220) is just below the
  // tall graph's rows 20..219.
  EXPECT_EQ(At(frame, 210, 20), 0u);
  EXPECT_EQ(At(frame, 300, 220), 0u);
}

}  // namespace
