// Operations on whole graphs: deletion and its notify flag, file names,
// filling, derived graphs, the draw target read back (lock and copy into a
// graph) on both renderers, graphs as draw targets, and refused handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_creation_settings.h"
#include "graphics/graphs/graph_load.h"
#include "graphics/render_state.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/screen/draw_target.h"
#include "platform/gdi32.h"

namespace {

// 0xAARRGGBB of pixel (x, y) of a 32-bit image block.
std::uint32_t Pixel32(const void* pixels, std::int64_t pitch, int x, int y) {
  // memcpy needs no alignment. pitch is 64-bit, so y * pitch is worked out in 64 bits.
  std::uint32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(pixels) + y * pitch + x * 4, 4);
  return value;
}

// Helpers for the tests below: one-colour graphs, graphs the device can draw to, and pixels read
// back from either renderer.
class GraphOpsTest : public wqtest::GraphicsTest {
 protected:
  // A graph of one colour made from a base image without alpha (black is
  // the colour key).
  int MakeGraph(int width, int height, std::uint32_t rgb) {
    // Every pixel is rgb with alpha 0xFF. The base image is released as soon as the graph is made,
    // and the later reads go through the graph alone. rgb 0 makes an all-key-colour graph.
    BaseImage image{};
    EXPECT_EQ(CreateXrgbBaseImage(width, height, &image), 0);
    const std::uint32_t argb = rgb | 0xFF000000u;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        std::memcpy(static_cast<std::uint8_t*>(image.pixels) + y * image.pitch + x * 4, &argb, 4);
    const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
    ReleaseBaseImage(&image);
    return graph;
  }
  // A graph the device can draw to (the kind a movie frame gets).
  int MakeDrawableGraph(int width, int height) {
    // The movie flag is on only around this creation, so graphs made later in the test are plain.
    SetCreateGraphMovieFlag(1);
    const int graph = MakeGraph(width, height, 0);
    SetCreateGraphMovieFlag(0);
    return graph;
  }
  // 0xAARRGGBB (device: level 0 of the first texture) or 0x00RRGGBB (software).
  std::uint32_t GraphPixel(int graph, int x, int y) {
    // There are three paths. A software graph is read from its view, with the alpha masked off. A
    // drawable device graph is copied to system memory first. Any other device texture is locked
    // read-only at level 0.
    const GraphRecord* record = FindGraphRecord(graph);
    if (!record->image->inTextures) return Pixel32(record->view.pixels, record->view.data->pitch, x, y) & 0xFFFFFF;
    D_IDirect3DTexture9* texture = record->image->entries[0].texture;
    D_D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    if (record->image->drawable) {
      // A render target is read through a system-memory copy.
      D_IDirect3DSurface9* copy = nullptr;
      // A Direct3D 9 render target cannot be locked, and GetRenderTargetData needs a system-memory
      // surface of the same size and format.
      EXPECT_EQ(Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D_D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr),
                0);
      EXPECT_EQ(Device()->GetRenderTargetData(record->image->entries[0].surface, copy), 0);
      D_D3DLOCKED_RECT locked{};
      EXPECT_EQ(copy->LockRect(&locked, nullptr, D_D3DLOCK_READONLY), 0);
      const std::uint32_t value = Pixel32(locked.pBits, locked.Pitch, x, y);
      copy->UnlockRect();
      // The copy is made and released on each call, so nothing is kept between reads.
      copy->Release();
      return value;
    }
    D_D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D_D3DLOCK_READONLY), 0);
    const std::uint32_t value = Pixel32(locked.pBits, locked.Pitch, x, y);
    texture->UnlockRect(0);
    return value;
  }
};

// The three graphs fill slots base, base + 1 and base + 2, so the end is base + 3.
TEST_F(GraphOpsTest, DeletingLowersTheHighWaterMarkAndRaisesTheNotifyFlags) {
  StartInGameMode();
  const int base = GraphSlotEnd();  // the default font's cache graph
  const int a = MakeGraph(8, 8, 0x102030);
  const int b = MakeGraph(8, 8, 0x102030);
  const int c = MakeGraph(8, 8, 0x102030);
  int flagB = 7, flagC = 7;
  ASSERT_EQ(SetGraphDeleteNotifyFlag(b, &flagB), 0);
  ASSERT_EQ(SetGraphDeleteNotifyFlag(c, &flagC), 0);
  // Registering a flag sets it to 0 at once: 7 becomes 0.
  EXPECT_EQ(flagB, 0);
  EXPECT_EQ(flagC, 0);
  ASSERT_EQ(DeleteGraph(b), 0);
  EXPECT_EQ(flagB, 1);
  EXPECT_EQ(GraphSlotEnd(), base + 3);  // the top slot is still live
  // Deleting c, the top slot, lowers the end past b's empty slot to a, at base + 1. A second
  // delete of c fails.
  ASSERT_EQ(DeleteGraph(c), 0);
  EXPECT_EQ(GraphSlotEnd(), base + 1);  // past the empty slot of b to a
  EXPECT_EQ(DeleteGraph(c), -1);

  int flagD = 7;
  const int d = MakeGraph(8, 8, 0x102030);
  ASSERT_EQ(SetGraphDeleteNotifyFlag(d, &flagD), 0);
  // Deleting all graphs raises d's flag and empties the table down to 0, the font's cache graph
  // included.
  EXPECT_EQ(DeleteAllGraphs(), 0);
  EXPECT_EQ(flagD, 1);
  EXPECT_EQ(GraphSlotEnd(), 0);
  EXPECT_EQ(FindGraphRecord(a), nullptr);
}

// On a 50 x 50 source, 100 x 100 at (10, 10) is cut to 40 x 40, and x = 50 is already past the
// edge. After the source is deleted, the part alone holds the image, with a reference count of 1,
// and its corner (39, 39) still reads.
TEST_F(GraphOpsTest, AGraphCutFromAnotherOutlivesItsSource) {
  StartInGameMode();
  const int whole = MakeGraph(50, 50, 0x4080C0);
  const int part = DeriveGraph(10, 10, 100, 100, whole);
  ASSERT_GE(part, 0);
  EXPECT_EQ(FindGraphRecord(part)->width, 40);
  EXPECT_EQ(FindGraphRecord(part)->height, 40);
  EXPECT_EQ(DeriveGraph(50, 0, 10, 10, whole), -1);
  ASSERT_EQ(DeleteGraph(whole), 0);
  EXPECT_EQ(FindGraphRecord(part)->image->refCount, 1);
  EXPECT_EQ(GraphPixel(part, 39, 39), 0xFF4080C0u);
}

TEST_F(GraphOpsTest, FileNamesAreFullPathsSharedOrDropped) {
  StartInGameMode();
  const int a = MakeGraph(8, 8, 0);
  const int b = MakeGraph(8, 8, 0);
  // The '..' is resolved: C:\pict\..\data becomes C:\data.
  ASSERT_EQ(SetGraphFileName(a, "C:\\pict\\..\\data\\boss.png", -1), 0);
  const GraphFileName* block = FindGraphRecord(a)->fileName;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(block->path), "C:\\data\\boss.png");
  // A null name with another graph's handle shares that graph's block, so its count goes to 2. A
  // null name with -1 drops the graph's own block, and the count goes to 1.
  ASSERT_EQ(SetGraphFileName(b, nullptr, a), 0);
  EXPECT_EQ(FindGraphRecord(b)->fileName, block);
  EXPECT_EQ(block->refCount, 2);
  ASSERT_EQ(SetGraphFileName(a, nullptr, -1), 0);
  EXPECT_EQ(FindGraphRecord(a)->fileName, nullptr);
  EXPECT_EQ(block->refCount, 1);
  // Adding 0x10000 raises the check value, so the handle is stale. The call is refused and b keeps
  // its block.
  EXPECT_EQ(SetGraphFileName(b, nullptr, a + 0x10000), -1);  // a stale other graph
  EXPECT_EQ(FindGraphRecord(b)->fileName, block);
}

// Filling a plain device graph returns 0 yet leaves its pixels alone. On a drawable one each
// channel is clamped: 300 becomes 255 and -5 becomes 0, giving 0xFF8000.
TEST_F(GraphOpsTest, FillingChangesOnlyGraphsThatCanBeDrawnTo) {
  StartInGameMode();
  const int plain = MakeGraph(16, 16, 0x102030);
  EXPECT_EQ(FillGraphColor(plain, 255, 0, 0, 255), 0);
  EXPECT_EQ(GraphPixel(plain, 3, 3), 0xFF102030u);
  const int target = MakeDrawableGraph(16, 16);
  ASSERT_GE(target, 0);
  EXPECT_EQ(FillGraphColor(target, 300, 128, -5, 255), 0);
  EXPECT_EQ(GraphPixel(target, 15, 15) & 0xFFFFFF, 0xFF8000u);
}

// The software fill clamps in the same way, even with alpha 0. With brightness red at 128, a fill
// of red 255 gives 255 * 128 >> 8 = 127, or 0x7F.
TEST_F(GraphOpsTest, SoftwareFillFollowsTheBrightness) {
  ASSERT_EQ(SetUseHardwareRenderer(0), 0);
  StartInGameMode();
  const int graph = MakeGraph(16, 16, 0x102030);
  EXPECT_EQ(FillGraphColor(graph, 300, 128, 0, 0), 0);
  EXPECT_EQ(GraphPixel(graph, 15, 15), 0xFF8000u);
  SetDrawBrightness(128, 255, 255);
  EXPECT_EQ(FillGraphColor(graph, 255, 0, 0, 0), 0);
  EXPECT_EQ(GraphPixel(graph, 0, 0), 0x7F0000u);  // 255 x 128 >> 8
}

// ---- The draw target read back, on both renderers ----

class DrawScreenReadTest : public GraphOpsTest, public testing::WithParamInterface<bool> {
 protected:
  // The parameter picks the renderer before start-up, and start-up must give that renderer. The
  // whole target is cleared blue first, then rows 0 to 9 across all 882 columns orange. Row 9 is
  // therefore the last orange row and row 10 the first blue one. The other order would leave it
  // all blue.
  void SetUp() override {
    GraphOpsTest::SetUp();
    if (!GetParam()) {
      ASSERT_EQ(SetUseHardwareRenderer(0), 0);
    }
    StartInGameMode();
    ASSERT_EQ(HardwareRendererInUse(), GetParam());
    SetScreenBackgroundColor(0x336699);
    const int top[4] = {0, 0, 882, 10};
    ClearDrawTarget(nullptr);
    SetScreenBackgroundColor(0xCC8844);
    ClearDrawTarget(top);
  }
};

// The rectangle (5, 5)-(25, 15) is 20 x 10. Its row 4 is screen row 9 (orange) and its row 5 is
// screen row 10 (blue).
TEST_P(DrawScreenReadTest, LockGivesTheTargetsPixels) {
  const RECT rect{5, 5, 25, 15};
  BaseImage image{};
  ASSERT_EQ(LockDrawScreen(&rect, &image), 0);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 10);
  EXPECT_EQ(image.format.bytesPerPixel, 4);
  EXPECT_EQ(Pixel32(image.pixels, image.pitch, 0, 4) & 0xFFFFFF, 0xCC8844u);
  EXPECT_EQ(Pixel32(image.pixels, image.pitch, 19, 5) & 0xFFFFFF, 0x336699u);
  // A second lock fails while the first is held, and a second unlock still returns 0.
  EXPECT_EQ(LockDrawScreen(&rect, &image), -1);  // already locked
  EXPECT_EQ(UnlockDrawScreen(), 0);
  EXPECT_EQ(UnlockDrawScreen(), 0);
  // Refused rectangles: a negative left, a right of 883 (past the 882 columns), zero width, bottom
  // above top, and a bottom of 821 (past the target's bottom).
  const std::vector<RECT> refused = {{-1, 0, 10, 10}, {0, 0, 883, 10}, {10, 0, 10, 10}, {0, 5, 10, 4}, {0, 0, 1, 821}};
  for (const RECT& r : refused) EXPECT_EQ(LockDrawScreen(&r, &image), -1) << r.left << "," << r.top;
  EXPECT_EQ(LockDrawScreen(nullptr, &image), -1);
}

TEST_P(DrawScreenReadTest, CopyPutsTheRectangleIntoAGraphOfItsSize) {
  const int graph = MakeGraph(16, 16, 0);
  // The graph's row 7 is screen row 9 (orange) and its row 8 is screen row 10 (blue).
  ASSERT_EQ(CopyDrawScreenToGraph(100, 2, 116, 18, graph), 0);
  EXPECT_EQ(GraphPixel(graph, 0, 7) & 0xFFFFFF, 0xCC8844u);
  EXPECT_EQ(GraphPixel(graph, 15, 8) & 0xFFFFFF, 0x336699u);
  // 117 - 100 = 17 columns do not match the 16-pixel graph. 870 to 886 reaches past column 882,
  // and a reversed left and right is refused.
  EXPECT_EQ(CopyDrawScreenToGraph(100, 2, 117, 18, graph), -1);  // another size
  EXPECT_EQ(CopyDrawScreenToGraph(870, 2, 886, 18, graph), -1);  // past the target
  EXPECT_EQ(CopyDrawScreenToGraph(116, 2, 100, 18, graph), -1);
}

INSTANTIATE_TEST_SUITE_P(Renderers, DrawScreenReadTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "Software"; });

// Every software graph can be drawn to; on the device only some.
TEST_F(GraphOpsTest, CopyIntoAGraphTheDeviceDrawsTo) {
  // The same two-colour target as the parameterised tests, but the device needs a graph made for
  // drawing before the copy succeeds.
  StartInGameMode();
  SetScreenBackgroundColor(0x336699);
  ClearDrawTarget(nullptr);
  const int top[4] = {0, 0, 882, 10};
  SetScreenBackgroundColor(0xCC8844);
  ClearDrawTarget(top);
  const int graph = MakeDrawableGraph(16, 16);
  ASSERT_EQ(CopyDrawScreenToGraph(0, 2, 16, 18, graph), 0);
  EXPECT_EQ(GraphPixel(graph, 3, 7) & 0xFFFFFF, 0xCC8844u);
  EXPECT_EQ(GraphPixel(graph, 3, 8) & 0xFFFFFF, 0x336699u);
}

// Selecting a software graph makes its view the draw target, sized 40 x 30, and the clear fills it
// to its corner. Deleting the selected graph puts the target back on the screen (-2) at 882 wide.
TEST_F(GraphOpsTest, ASoftwareGraphIsADrawTargetUntilItIsDeleted) {
  ASSERT_EQ(SetUseHardwareRenderer(0), 0);
  StartInGameMode();
  const int graph = MakeGraph(40, 30, 0x000000);
  ASSERT_EQ(SelectDrawTarget(graph), 0);
  EXPECT_EQ(GetDrawTarget(), graph);
  EXPECT_EQ(DrawTargetMemImg, &FindGraphRecord(graph)->view);
  EXPECT_EQ(DrawTargetSize[0], 40);
  EXPECT_EQ(DrawArea.bottom, 30);
  SetScreenBackgroundColor(0x123456);
  ClearDrawTarget(nullptr);
  EXPECT_EQ(GraphPixel(graph, 39, 29), 0x123456u);
  ASSERT_EQ(DeleteGraph(graph), 0);
  EXPECT_EQ(GetDrawTarget(), -2);
  EXPECT_EQ(DrawTargetSize[0], 882);
}

// The plain graph is refused, and the target stays on the screen. The drawable one is taken at its
// 32-pixel width, and -2 goes back to the screen.
TEST_F(GraphOpsTest, TheDeviceDrawsOnlyIntoGraphsMadeForIt) {
  StartInGameMode();
  const int plain = MakeGraph(16, 16, 0);
  EXPECT_EQ(SelectDrawTarget(plain), -1);
  EXPECT_EQ(GetDrawTarget(), -2);
  const int target = MakeDrawableGraph(32, 16);
  ASSERT_EQ(SelectDrawTarget(target), 0);
  EXPECT_EQ(DrawTargetSize[0], 32);
  SetScreenBackgroundColor(0x00FF00);
  ClearDrawTarget(nullptr);
  EXPECT_EQ(GraphPixel(target, 31, 15) & 0xFFFFFF, 0x00FF00u);
  ASSERT_EQ(SelectDrawTarget(-2), 0);
  EXPECT_EQ(DrawTargetSize[0], 882);
}

// Channels keep their low byte and gain alpha 0xFF: 0x1FF becomes 0xFF and 0x100 becomes 0x00,
// giving 0xFFFF002A. DeviceCache holds what was last sent to the device.
TEST_F(GraphOpsTest, FogSettersStoreAndSendOnlyChanges) {
  StartInGameMode();
  EXPECT_EQ(SetFogColor(0x1FF, 0x100, 0x2A), 0);
  EXPECT_EQ(Fog.color, 0xFFFF002Au);
  EXPECT_EQ(DeviceCache().fogColor, 0xFFFF002Au);
  EXPECT_EQ(SetFogMode(1), 0);
  EXPECT_EQ(Fog.mode, 1u);
  EXPECT_EQ(DeviceCache().fogMode, 1);
  EXPECT_EQ(SetFogStartEnd(10.0f, 20.0f), 0);
  EXPECT_EQ(Fog.start, 10.0f);
  EXPECT_EQ(DeviceCache().fogEnd, 20.0f);
  // A device copy that differs from the stored value is sent again.
  DeviceCache().fogMode = 0;
  // Sending depends on the device copy, not on the stored Fog. Fog.mode is already 1 here, yet the
  // cache's 0 makes the value go out again.
  EXPECT_EQ(SetFogMode(1), 0);
  EXPECT_EQ(DeviceCache().fogMode, 1);
}

// With view, projection and viewport all identity, the combined matrix's row 3 is the world
// translation (5, 6, 7).
TEST_F(GraphOpsTest, MatrixSettersStoreTheMatricesAndUpdateTheDerivedData) {
  StartInGameMode();
  float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  ASSERT_EQ(SetViewMatrix(identity), 0);
  ASSERT_EQ(SetProjectionMatrix(identity), 0);
  ASSERT_EQ(SetViewportMatrix(identity), 0);
  ASSERT_EQ(SetWorldMatrix(moved), 0);
  const CameraState& camera = Camera();
  EXPECT_EQ(camera.viewDerivedValid, 1);
  EXPECT_EQ(camera.world.m[3][0], 5.0f);
  EXPECT_EQ(camera.worldViewProjectionViewport.m[3][1], 6.0f);
  EXPECT_EQ(camera.worldViewProjectionViewport.m[3][2], 7.0f);
  // A null matrix is refused.
  EXPECT_EQ(SetWorldMatrix(nullptr), -1);
  EXPECT_EQ(SetProjectionMatrix(nullptr), -1);
}

// Every graph function refuses a handle that is not a live graph's.
TEST_F(GraphOpsTest, BadHandlesAreRefusedEverywhere) {
  // The deleted graph's handle is left stale, and live is used as the other graph where a call
  // takes two handles.
  StartInGameMode();
  const int deleted = MakeGraph(8, 8, 0);
  ASSERT_EQ(DeleteGraph(deleted), 0);
  const int live = MakeGraph(8, 8, 0);
  struct Handle {
    const char* what;
    int value;
  };
  // "wrong kind" swaps bits 27 to 30 for 0x70000000. "stale check value" flips bit 16, the lowest
  // bit of the check value.
  const std::vector<Handle> handles = {
      {"minus one", -1},
      {"wrong kind", (live & ~0x78000000) | 0x70000000},
      {"deleted", deleted},
      {"stale check value", live ^ 0x00010000},
  };
  BaseImage image{};
  ASSERT_EQ(CreateArgbBaseImage(8, 8, &image), 0);
  int flag = 5;
  for (const Handle& h : handles) {
    SCOPED_TRACE(h.what);
    EXPECT_EQ(DeleteGraph(h.value), -1);
    EXPECT_EQ(SetGraphDeleteNotifyFlag(h.value, &flag), -1);
    EXPECT_EQ(SetGraphFileName(h.value, "x.png", -1), -1);
    // -1 is skipped here, because as the other graph -1 means drop the name, which a live graph
    // accepts.
    if (h.value != -1) {
      EXPECT_EQ(SetGraphFileName(live, nullptr, h.value), -1);
    }
    EXPECT_EQ(SetGraphImage(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &image, nullptr, 0, 0, h.value, 0), -1);
    EXPECT_EQ(
        SetGraphImageRect(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &image, nullptr, nullptr, 0, 0, h.value, 0),
        -1);
    EXPECT_EQ(FillGraphColor(h.value, 1, 2, 3, 4), -1);
    EXPECT_EQ(DeriveGraph(0, 0, 4, 4, h.value), -1);
    EXPECT_EQ(CopyDrawScreenToGraph(0, 0, 8, 8, h.value), -1);
    EXPECT_EQ(SelectDrawTarget(h.value), -1);
  }
  // The flag keeps its 5, so no refused call wrote to it.
  EXPECT_EQ(flag, 5);
  // A live handle with no picture is refused too, whether the DIB flag is 1 or 0.
  EXPECT_EQ(SetGraphImage(nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr, 0, 0, live, 0), -1);
  EXPECT_EQ(SetGraphImage(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, live, 0), -1);
  ReleaseBaseImage(&image);
  EXPECT_EQ(GetDrawTarget(), -2);
}

// The base image of 8 x 4 is placed from source position (2, 1). Graph pixel (0, 0) takes image
// pixel (2, 1): red 2 * 16 = 0x20, green 1 * 16 = 0x10, blue 0x55, so 0x201055. The graph records
// the source x and load flag it was given.
TEST_F(GraphOpsTest, SetGraphImagePutsAPictureOrADibAtItsSourcePosition) {
  StartInGameMode();
  const int graph = MakeGraph(4, 2, 0);
  BaseImage image{};
  ASSERT_EQ(CreateArgbBaseImage(8, 4, &image), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) SetBaseImagePixel(&image, x, y, x * 16, y * 16, 0x55, 255);
  ASSERT_EQ(SetGraphImage(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &image, nullptr, 2, 1, graph, 9), 0);
  EXPECT_EQ(GraphPixel(graph, 0, 0) & 0xFFFFFF, 0x201055u);
  EXPECT_EQ(FindGraphRecord(graph)->fileX, 2);
  EXPECT_EQ(FindGraphRecord(graph)->loadFlag, 9);
  ReleaseBaseImage(&image);

  // A bottom-up 24-bit DIB of 4 x 2: the lower row comes first.
  struct {
    BITMAPINFOHEADER header;
    std::uint8_t bits[2][12];
  } dib{};
  // Header: size 40, 4 x 2, a positive height (bottom-up), 1 plane, 24 bits, no compression. A row
  // is 4 * 3 = 12 bytes, already a multiple of 4, so there is no padding.
  dib.header = {40, 4, 2, 1, 24, 0, 0, 0, 0, 0, 0};
  for (int x = 0; x < 4; ++x) {
    dib.bits[0][x * 3 + 2] = 0xAA;  // the lower row red
    dib.bits[1][x * 3 + 0] = 0xBB;  // the upper row blue
  }
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib.header);
  // Bytes run blue, green, red. So the lower row's red lands on graph row 1 as 0xAA0000, and the
  // upper row's blue on row 0 as 0x0000BB.
  ASSERT_EQ(SetGraphImage(dib.bits, info, nullptr, nullptr, nullptr, 1, nullptr, nullptr, 0, 0, graph, 0), 0);
  EXPECT_EQ(GraphPixel(graph, 1, 0) & 0xFFFFFF, 0x0000BBu);
  EXPECT_EQ(GraphPixel(graph, 1, 1) & 0xFFFFFF, 0xAA0000u);
}

}  // namespace
