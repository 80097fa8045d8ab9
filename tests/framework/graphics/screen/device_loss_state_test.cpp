// What a device rebuild keeps besides the screen: the camera and its
// matrices, a graph chosen as the draw target, and a loss that the program
// learns of when its window is activated again rather than at a present.
#include <gtest/gtest.h>

#include <cstring>

#include "core/window/message_pump.h"
#include "core/window/window_system_state.h"
#include "framework/graphics/graphics_fixture.h"
#include "graphics/graphs/graph_creation_settings.h"
#include "graphics/render_state.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/screen/graphics_start.h"

namespace {

using wqtest::GraphicsTest;

bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void LoseAndRebuildAtThePresents() {
  WqControlLoseD3d9Devices();
  ASSERT_EQ(PresentScreen(), 0);  // the loss is noticed
  ASSERT_EQ(PresentScreen(), 0);  // and the device rebuilt
  ASSERT_EQ(Graphics().deviceLost, 0);
  ASSERT_EQ(IsDirect3DRendererInUse(), 1);
}

TEST_F(GraphicsTest, TheCameraKeepsItsViewAndProjectionThroughALoss) {
  StartInGameMode();
  ASSERT_EQ(SetCameraFov(0.5f), 0);
  ASSERT_EQ(SetCameraNearFar(2.0f, 3000.0f), 0);
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -40, 25, 300, 1};
  ASSERT_EQ(SetViewMatrix(view), 0);
  const CameraState before = Camera();

  LoseAndRebuildAtThePresents();

  // Selecting the draw target again placed the 2D camera; the rebuild puts
  // the program's own matrices back, the projection as a user matrix.
  const CameraState& after = Camera();
  EXPECT_TRUE(SameMatrix(after.view, before.view));
  EXPECT_TRUE(SameMatrix(after.projection, before.projection));
  EXPECT_TRUE(SameMatrix(after.viewport, before.viewport));
  EXPECT_EQ(after.mode, kCameraUserMatrix);
  D_D3DMATRIX deviceView{};
  ASSERT_EQ(Graphics().device->GetTransform(D_D3DTS_VIEW, &deviceView), D_D3D_OK);
  EXPECT_EQ(std::memcmp(&deviceView, view, sizeof view), 0);
}

TEST_F(GraphicsTest, AGraphThatIsTheDrawTargetStaysTheTargetThroughALoss) {
  StartInGameMode();
  SetCreateGraphMovieFlag(1);  // a graph the device can draw to
  const int graph = CreateEmptyGraph(64, 32);
  SetCreateGraphMovieFlag(0);
  ASSERT_GE(graph, 0);
  ASSERT_EQ(SelectDrawTarget(graph), 0);
  SetDrawArea(4, 4, 60, 28);

  LoseAndRebuildAtThePresents();

  EXPECT_EQ(GetDrawTarget(), graph);
  EXPECT_EQ(DrawTargetSize[0], 64);
  EXPECT_EQ(DrawTargetSize[1], 32);
  EXPECT_EQ(DrawArea.left, 4);
  EXPECT_EQ(DrawArea.bottom, 28);
  // Drawing still goes into the graph, not the screen.
  SetScreenBackgroundColor(0x00C040);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
  ASSERT_EQ(SelectDrawTarget(-2), 0);
  SetScreenBackgroundColor(0x000000);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
  ASSERT_EQ(DrawGraph(100, 200, graph, 0), 0);
  ASSERT_EQ(PresentScreen(), 0);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = ReadWindow(&width, &height);
  ASSERT_EQ(width, 882);
  EXPECT_EQ(pixels[static_cast<std::size_t>(216) * width + 132], 0x00C040u);
  EXPECT_EQ(pixels[static_cast<std::size_t>(216) * width + 300], 0u);
}

TEST_F(GraphicsTest, ALossIsRepairedWhenTheWindowIsActivatedAgain) {
  StartInGameMode();
  HWND window = GetMainWindow();
  WqControlLoseD3d9Devices();
  ASSERT_NE(Graphics().device->TestCooperativeLevel(), D_D3D_OK);
  // The window goes to the background and comes back; both arrive as
  // window messages, and no present is made here.
  WqControlSetWindowFocus(window, false);
  WqControlSetWindowFocus(window, true);
  for (int round = 0; round < 100 && Graphics().device->TestCooperativeLevel() != D_D3D_OK; ++round)
    MessagePump().processMessages();
  EXPECT_EQ(Graphics().device->TestCooperativeLevel(), D_D3D_OK);
  EXPECT_EQ(Graphics().deviceLost, 0);
  EXPECT_EQ(IsDirect3DRendererInUse(), 1);
  ExpectClearedFrameShown(0x305070);
}

}  // namespace
