// Image rectangles into graphs: the texture's texels, its repeated edge
// column and row and its mip levels on the device; the MEMIMG on the
// software screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_setup.h"
#include "graphics/graphs/graph_transfer.h"

namespace {

// Colour of the 2 x 2 block holding (x, y), so a halved level is exact.
std::uint32_t BlockColor(int x, int y) {
  // Red is (x / 2) * 5 and green is (y / 2) * 5, with blue 0x40 and alpha 0xFF, so all four pixels
  // of a 2 x 2 block share one colour. At (37, 81) red is 18 * 5 = 90 and green is 40 * 5 = 200.
  // The largest value, at x = 99, is 49 * 5 = 245, which still fits in a byte.
  return 0xFF000000u | static_cast<std::uint32_t>((x / 2) * 5) << 16 | static_cast<std::uint32_t>((y / 2) * 5) << 8 |
         0x40u;
}

// Each test gets a 100 x 100 ARGB base image painted with BlockColor, and TearDown releases it
// again.
class GraphTransferTest : public wqtest::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_EQ(CreateArgbBaseImage(100, 100, &image_), 0);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const std::uint32_t c = BlockColor(x, y);
        // The packed colour is split back into channels, and the alpha of 255 matches its 0xFF top
        // byte.
        SetBaseImagePixel(&image_, x, y, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, 255);
      }
  }
  void TearDown() override {
    ReleaseBaseImage(&image_);
    GraphicsTest::TearDown();
  }
  int MakeGraph(int width, int height, int alpha) {
    const int handle = AllocGraphHandle();
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; the
    // handle comes back even when setup fails.
    EXPECT_EQ(SetupGraphRecord(-1, handle, width, height, alpha, 0), 0);
    return handle;
  }
  BaseImage image_{};
};

std::uint32_t Texel(const D_D3DLOCKED_RECT& locked, int x, int y) {
  std::uint32_t value = 0;
  // Rows are Pitch bytes apart, which can be more than width * 4. Texels are read as 4 bytes each.
  std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
  return value;
}

TEST_F(GraphTransferTest, DeviceTextureGetsPixelsRepeatedEdgesAndHalvedLevels) {
  StartInGameMode();
  const int graph = MakeGraph(100, 100, 1);
  const RECT whole{0, 0, 100, 100};
  ASSERT_EQ(TransferImageToGraph(graph, whole, 0, 0, &image_, nullptr, 0, 0), 0);
  // The 100 x 100 graph sits in one larger texture, so texels from column and row 100 onwards are
  // slack.
  D_IDirect3DTexture9* texture = FindGraphRecord(graph)->image->entries[0].texture;
  D_D3DLOCKED_RECT level0{};
  ASSERT_EQ(texture->LockRect(0, &level0, nullptr, 0), 0);
  EXPECT_EQ(Texel(level0, 0, 0), BlockColor(0, 0));
  EXPECT_EQ(Texel(level0, 37, 81), BlockColor(37, 81));
  // Column 100 is the first slack column and holds a copy of column 99.
  EXPECT_EQ(Texel(level0, 100, 40), BlockColor(99, 40));  // edge column repeated
  EXPECT_EQ(Texel(level0, 40, 100), BlockColor(40, 99));  // edge row repeated
  EXPECT_EQ(Texel(level0, 100, 100), BlockColor(99, 99));
  EXPECT_EQ(Texel(level0, 101, 40), 0u);  // the rest of the slack stays clear
  texture->UnlockRect(0);
  D_D3DLOCKED_RECT level1{};
  ASSERT_EQ(texture->LockRect(1, &level1, nullptr, 0), 0);
  // Texel (10, 20) of level 1 averages level-0 texels 20..21 by 40..41. They form one block, so
  // the halved colour is exact.
  EXPECT_EQ(Texel(level1, 10, 20), BlockColor(20, 40));
  texture->UnlockRect(1);
}

TEST_F(GraphTransferTest, RectanglesAreClippedEmptyOnesChangeNothing) {
  StartInGameMode();
  const int graph = MakeGraph(100, 100, 1);
  // A zero-wide rectangle is accepted and writes nothing.
  EXPECT_EQ(TransferImageToGraph(graph, RECT{0, 0, 0, 10}, 0, 0, &image_, nullptr, 0, 0), 0);
  // This test never set up graph + 1, so the handle is refused.
  EXPECT_EQ(TransferImageToGraph(graph + 1, RECT{0, 0, 10, 10}, 0, 0, &image_, nullptr, 0, 0), -1);
  // A part at an offset lands at that offset.
  ASSERT_EQ(TransferImageToGraph(graph, RECT{10, 10, 20, 20}, 50, 60, &image_, nullptr, 0, 0), 0);
  D_IDirect3DTexture9* texture = FindGraphRecord(graph)->image->entries[0].texture;
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), 0);
  // Source (10, 10)..(19, 19) lands at (50, 60)..(59, 69). (60, 60) is just right of it and stays
  // clear.
  EXPECT_EQ(Texel(locked, 50, 60), BlockColor(10, 10));
  EXPECT_EQ(Texel(locked, 59, 69), BlockColor(19, 19));
  EXPECT_EQ(Texel(locked, 60, 60), 0u);
  EXPECT_EQ(Texel(locked, 0, 0), 0u);
  texture->UnlockRect(0);
}

TEST_F(GraphTransferTest, OnlyTheWrittenTexelsGoToTheDevice) {
  StartInGameMode();
  const int graph = AllocGraphHandle();
  ASSERT_EQ(SetupGraphRecord(1, graph, 100, 100, 1, 0), 0);
  // 10 x 5 texels at the graph's bottom-right corner with the repeated edge
  // column and row: 11 x 6 texels of the 128 x 128 texture.
  const std::uint64_t before = WqControlGetD3d9UploadedTexels();
  // The 10 x 10 source placed at (90, 95) is clipped to the graph's 100 rows, leaving 10 x 5
  // texels. These are source rows 10..14.
  ASSERT_EQ(TransferImageToGraph(graph, RECT{10, 10, 20, 20}, 90, 95, &image_, nullptr, 0, 0), 0);
  // 10 x 5 texels plus the repeated column and row give 11 x 6 = 66 texels uploaded, not the whole
  // texture.
  EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 66u);
  D_IDirect3DTexture9* texture = FindGraphRecord(graph)->image->entries[0].texture;
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D_D3DLOCK_READONLY), 0);
  EXPECT_EQ(Texel(locked, 90, 95), BlockColor(10, 10));
  EXPECT_EQ(Texel(locked, 99, 99), BlockColor(19, 14));
  // Column 100 repeats column 99, which comes from source column 19.
  EXPECT_EQ(Texel(locked, 100, 97), BlockColor(19, 12));
  // Row 100 repeats row 99, the last clipped source row 14.
  EXPECT_EQ(Texel(locked, 95, 100), BlockColor(15, 14));
  EXPECT_EQ(Texel(locked, 100, 100), BlockColor(19, 14));
  // Column 89 lies just left of the written area.
  EXPECT_EQ(Texel(locked, 89, 95), 0u);
  texture->UnlockRect(0);
}

TEST_F(GraphTransferTest, SoftwareGraphGetsPixelsInItsMemImg) {
  // The software renderer is chosen before StartInGameMode, so the graph holds a MEMIMG instead of
  // a texture.
  ASSERT_EQ(SetUseHardwareRenderer(0), 0);
  StartInGameMode();
  const int graph = MakeGraph(100, 60, 0);
  // The 100-row source is clipped to the graph's 60 rows.
  ASSERT_EQ(TransferImageToGraph(graph, RECT{0, 0, 100, 100}, 0, 0, &image_, nullptr, 0, 0), 0);
  const MEMIMG& view = FindGraphRecord(graph)->view;
  auto pixel = [&](int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value, view.pixels + y * view.data->pitch + x * 4, 4);
    // The top byte is masked off, so only the colour channels are compared.
    return value & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(0, 0), BlockColor(0, 0) & 0xFFFFFF);
  EXPECT_EQ(pixel(99, 59), BlockColor(99, 59) & 0xFFFFFF);
  // Wholly outside the graph.
  EXPECT_EQ(TransferImageToGraph(graph, RECT{0, 0, 10, 10}, 100, 0, &image_, nullptr, 0, 0), -1);
}

}  // namespace
