// Storage of new graphs: the texture grid and pieces on the device, the
// MEMIMG view on the software screen, and deletion.
#include <gtest/gtest.h>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_setup.h"

namespace {

class GraphSetupTest : public wqtest::GraphicsTest {
 protected:
  // Allocates a handle and sets its record up at the given size. It returns whatever
  // FindGraphRecord gives, which may be null, so callers assert on it before use.
  GraphRecord* MakeGraph(int width, int height, int alpha) {
    const int handle = AllocGraphHandle();
    EXPECT_EQ(SetupGraphRecord(-1, handle, width, height, alpha, 0), 0);
    return FindGraphRecord(handle);
  }
};

TEST_F(GraphSetupTest, SmallAlphaGraphIsOneTextureWithFullMipChain) {
  StartInGameMode();
  ASSERT_TRUE(HardwareRendererInUse());
  GraphRecord* record = MakeGraph(100, 100, 1);
  ASSERT_NE(record, nullptr);
  const GraphImageInfo& info = *record->image;
  EXPECT_EQ(info.formatIndex, 3);
  EXPECT_EQ(info.colorBits, 32);
  EXPECT_EQ(info.mipLevels, 7);
  ASSERT_EQ(info.entryCount, 1);
  EXPECT_NE(info.entries[0].texture, nullptr);
  EXPECT_EQ(info.entries[0].textureWidth, 128);
  ASSERT_EQ(record->pieceCount, 1);
  const GraphTexturePiece& piece = record->pieces[0];
  EXPECT_EQ(piece.width, 100);
  // The piece draws 100 units wide but samples only 100 of the texture's 128 columns: u = 100 /
  // 128 = 0.78125.
  EXPECT_FLOAT_EQ(piece.vertices[3][0], 100.0f);
  EXPECT_FLOAT_EQ(piece.vertices[3][2], 100.0f / 128.0f);
  EXPECT_FLOAT_EQ(piece.vertices[1][3], 0.0f);
}

TEST_F(GraphSetupTest, WideGraphIsCoveredByAGridOfPieces) {
  StartInGameMode();
  GraphRecord* record = MakeGraph(1200, 10, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->image->formatIndex, 1);  // the screen's 32 bits, no alpha
  ASSERT_EQ(record->pieceCount, 4);
  // 1200 splits into power-of-two widths, 1024 + 128 + 32 + 16. Each piece's destX is the sum of
  // the widths before it.
  const int destX[] = {0, 1024, 1152, 1184};
  const int widths[] = {1024, 128, 32, 16};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(record->pieces[i].destX, destX[i]);
    EXPECT_EQ(record->pieces[i].width, widths[i]);
    EXPECT_EQ(record->pieces[i].height, 10);
    // Each piece fills its own texture's width, so its right edge samples at u = 1.0.
    EXPECT_FLOAT_EQ(record->pieces[i].vertices[3][2], 1.0f);
  }
  // The 10 rows sit in a texture 16 rows high, so v = 10 / 16 = 0.625.
  EXPECT_FLOAT_EQ(record->pieces[0].vertices[3][3], 10.0f / 16.0f);
}

TEST_F(GraphSetupTest, SoftwareGraphIsAViewOfItsImage) {
  // The renderer choice is made before StartInGameMode, so the software screen is in use from the
  // start.
  ASSERT_EQ(SetUseHardwareRenderer(0), 0);
  StartInGameMode();
  ASSERT_FALSE(HardwareRendererInUse());
  GraphRecord* record = MakeGraph(100, 60, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->image->software, 1);
  EXPECT_EQ(record->image->drawable, 1);
  EXPECT_EQ(record->image->transparentColorUsed, 1);
  EXPECT_EQ(record->view.width, 100);
  EXPECT_EQ(record->view.height, 60);
  // The view points at the image's own pixels, so drawing through the view changes the graph's
  // image.
  EXPECT_EQ(record->view.pixels, record->image->image.pixels);
  EXPECT_EQ(record->pieceCount, 0);
}

TEST_F(GraphSetupTest, DeletionNotifiesAndRefusesTheHandleAfterwards) {
  StartInGameMode();
  GraphRecord* record = MakeGraph(64, 64, 0);
  ASSERT_NE(record, nullptr);
  const int handle = record->handle;
  int deleted = 0;
  // DeleteGraph writes 1 through this pointer. Seeing 1 in deleted proves the notification
  // happened.
  record->deleteNotify = &deleted;
  EXPECT_EQ(DeleteGraph(handle), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(FindGraphRecord(handle), nullptr);
  // Once deleted, the handle is no longer found, and a second DeleteGraph fails with -1.
  EXPECT_EQ(DeleteGraph(handle), -1);
  // A graph left alive is freed with the graphics; nothing stays allocated.
  MakeGraph(32, 32, 1);
  EndLibrary();
  EXPECT_NE(ReadLog().find("Alloc num:0"), std::string::npos);
}

}  // namespace
