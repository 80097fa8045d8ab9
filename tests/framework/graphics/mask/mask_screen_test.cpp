// The mask screen: its buffers are made and released, but no mask is ever
// put into effect, so every draw after CreateMaskScreen and
// EnableMaskScreen shows exactly as it does without them, on either
// renderer, and the hooks round a draw only count their nesting.
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_load.h"
#include "graphics/mask/mask_screen.h"
#include "graphics/screen/screen_memimg.h"
#include "support/framework/screen_test_support.h"

namespace {

using wqtest::ScreenTest;

// Every kind of bracketed draw (graphs plain, stretched, rotated, quads,
// circles, text in a blend mode) and a clear, compared between presented
// frames with and without the mask screen.
class MaskOnBothRenderers : public ScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr int kWidth = 320, kHeight = 160;

  std::vector<std::uint32_t> Frame() {
    EXPECT_EQ(PresentScreen(), 0);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> window = ReadWindow(&width, &height);
    std::vector<std::uint32_t> frame;
    for (int y = 0; y < kHeight; ++y)
      frame.insert(frame.end(), window.begin() + y * width, window.begin() + y * width + kWidth);
    return frame;
  }
  static int MakeGraph(int width, int height, std::uint32_t (*pixel)(int x, int y)) {
    BaseImage image{};
    EXPECT_EQ(CreateXrgbBaseImage(width, height, &image), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixel(x, y);
        SetBaseImagePixel(&image, x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, 255);
      }
    const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
    ReleaseBaseImage(&image);
    EXPECT_GE(graph, 0);
    return graph;
  }
  void MakeGraphs() {
    stripes_ = MakeGraph(64, 32, [](int x, int y) { return (x / 4 + y / 2) % 2 ? 0x336699u : 0x996633u; });
    sprite_ = MakeGraph(40, 24, [](int x, int y) { return x < 4 || y < 4 ? 0xF0F0F0u : 0x20C040u + x * 3u; });
  }
  std::vector<std::uint32_t> DrawScene() {
    SetScreenBackgroundColor(0x101820);
    EXPECT_EQ(ClearDrawTarget(nullptr), 0);
    for (int y = 0; y < kHeight; y += 32)
      for (int x = 0; x < kWidth; x += 64) EXPECT_EQ(DrawGraph(x, y, stripes_, 0), 0);
    EXPECT_EQ(DrawGraph(10, 10, sprite_, 0), 0);
    EXPECT_EQ(DrawGraphStretched(150, 100, 60, 140, sprite_, 0), 0);
    EXPECT_EQ(DrawGraphRotated(230, 40, 1.5, 0.6, sprite_, 0, 0), 0);
    EXPECT_EQ(DrawGraphQuadF(170, 90, 300, 100, 290, 150, 180, 140, sprite_, 0), 0);
    EXPECT_EQ(DrawCircleShape(60, 110, 30, static_cast<int>(MakeColor(255, 200, 0)), 1), 0);
    SetBlendMode(1, 160);
    EXPECT_EQ(DrawTextFormat(8, 60, MakeColor(255, 64, 64), "MASK マスク ■■■"), 0);
    SetBlendMode(0, 0);
    return Frame();
  }

  int stripes_ = -1, sprite_ = -1;
};

TEST_P(MaskOnBothRenderers, DrawsShowAsWithoutTheMaskScreen) {
  Start(GetParam());
  MakeGraphs();
  EXPECT_EQ(EnableMaskScreen(1), -1);  // no mask buffer yet
  const std::vector<std::uint32_t> plain = DrawScene();

  ASSERT_EQ(CreateMaskScreen(1), 0);
  ASSERT_EQ(EnableMaskScreen(1), 0);
  EXPECT_EQ(IsMaskScreenEnabled(), 1);
  const std::vector<std::uint32_t> requested = DrawScene();
  EXPECT_EQ(GetMaskDrawNesting(), 0);
  int lit = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(requested[i], plain[i]) << i % kWidth << "," << i / kWidth;
    lit += plain[i] != 0x101820u ? 1 : 0;
  }
  EXPECT_GT(lit, 10000);

  SetScreenBackgroundColor(0x402010);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
  for (std::uint32_t pixel : Frame()) ASSERT_EQ(pixel, 0x402010u);
  EnableMaskScreen(0);
  EXPECT_EQ(IsMaskScreenEnabled(), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, MaskOnBothRenderers, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? std::string("Device") : std::string("SoftwareScreen");
                         });

using MaskScreenTest = ScreenTest;

// What the hooks bracket stays drawn, at every depth; an end without a
// begin leaves the count at 0.
TEST_F(MaskScreenTest, HooksOnlyCountTheirNesting) {
  Start(0);
  ASSERT_EQ(CreateMaskScreen(1), 0);
  ASSERT_EQ(EnableMaskScreen(1), 0);
  ClearDrawTarget(nullptr);
  const RECT outer{0, 0, 100, 40}, inner{0, 0, 50, 20};
  BeginMaskDraw(outer);
  BeginMaskDraw(inner);
  EXPECT_EQ(GetMaskDrawNesting(), 2);
  FillMemImgRect(GetScreenMemImg(), &outer, 0x00FFFFFF);
  EndMaskDraw(inner);
  EXPECT_EQ(GetMaskDrawNesting(), 1);
  EndMaskDraw(outer);
  EXPECT_EQ(GetMaskDrawNesting(), 0);
  EXPECT_EQ(ScreenPixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(99, 39), 0xFFFFFFu);
  EndMaskDraw(outer);
  EXPECT_EQ(GetMaskDrawNesting(), 0);
}

TEST_F(MaskScreenTest, MaskHandlesAndTheScreenGoAtShutdown) {
  Start(0);
  EXPECT_EQ(DeleteMask(0x28000000 | 5), -1);  // a free slot
  EXPECT_EQ(DeleteMask(-1), -1);
  EXPECT_EQ(DeleteAllMasks(), 0);
  ASSERT_EQ(CreateMaskScreen(1), 0);
  ASSERT_EQ(EnableMaskScreen(1), 0);
  EXPECT_EQ(IsMaskScreenEnabled(), 1);
  ASSERT_EQ(ReleaseMaskScreen(), 0);
  EXPECT_EQ(IsMaskScreenEnabled(), 0);
  EXPECT_EQ(EnableMaskScreen(1), -1);  // the buffer went with it
  // On the device the mask textures are made and released with it.
  EndLibrary();
  Start(1);
  ASSERT_EQ(CreateMaskScreen(1), 0);
  ASSERT_EQ(EnableMaskScreen(1), 0);
  EXPECT_EQ(DrawTextFormat(0, 0, MakeColor(255, 255, 255), "masked"), 0);
  EXPECT_EQ(PresentScreen(), 0);
}

// Each object the program holds on the device holds the device: its count
// shows the two mask textures made with the mask screen and released with
// it.
TEST_F(MaskScreenTest, DeleteMaskScreenReleasesTheDevicesMaskTextures) {
  Start(1);
  D_IDirect3DDevice9* device = Graphics().device;
  const auto deviceReferences = [device] {
    device->AddRef();
    return device->Release();
  };
  const ULONG before = deviceReferences();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(CreateMaskScreen(1), 0);
    EXPECT_EQ(deviceReferences(), before + 2) << "round " << round;
    ASSERT_EQ(DeleteMaskScreen(), 0);
    EXPECT_EQ(deviceReferences(), before) << "round " << round;
  }
}

}  // namespace
