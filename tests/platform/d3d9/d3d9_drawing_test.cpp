/*
 * Drawing through the device, each check made on the exact pixels read back from the target. A
 * test clears the target, sets render states, a viewport, a scissor rectangle or a depth buffer on
 * `device_`, then draws pre-transformed quads with DrawQuad or its own vertices with
 * DrawPrimitiveUP. It reads the result with ReadTarget or PixelAt, and ExpectArea checks that a
 * rectangle holds one colour and every other pixel another. States set earlier in a test stay on
 * for the draws after them, so the order of calls within a test matters. The last tests check that
 * malformed formats, strides, counts and vertex ranges are refused with D3DERR_INVALIDCALL rather
 * than read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "d3d9_test_support.h"
#include "platform/control/control.h"

namespace {

using wqtest::D3d9DeviceTest;
using wqtest::TexturedVertex;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Checks that exactly the pixels of `area` hold `inside` and all others `outside`.
void ExpectArea(const std::vector<std::uint32_t>& pixels, int width, RECT area, std::uint32_t inside,
                std::uint32_t outside) {
  // Pixel i sits at x = i % width, y = i / width. The rectangle is half-open, so {10,10,14,14}
  // means x and y from 10 to 13.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
    // ASSERT stops at the first wrong pixel and names its coordinates, so a failure doesn't print
    // thousands of lines. It returns only from this helper, and the calling test goes on.
    ASSERT_EQ(pixels[i], in ? inside : outside) << x << "," << y;
  }
}

TEST_F(D3d9DeviceTest, ClearFillsTheTargetAndPresentShowsItInTheWindow) {
  ASSERT_EQ(device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D_D3D_OK);
  EXPECT_EQ(PixelAt(0, 0), 0xFF336699u);
  EXPECT_EQ(PixelAt(kWidth - 1, kHeight - 1), 0xFF336699u);
  // Present copies the target into `window_`, whose pixels must then match the target's size and
  // colour.
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3D_OK);
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(WqControlReadWindowPixels(window_, &pixels, &width, &height));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  // The window's pixels come back with the top byte 0, so they are compared against the cleared
  // colour without its 0xFF alpha.
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](auto p) { return p == 0x336699u; }));
}

TEST_F(D3d9DeviceTest, AQuadCoversExactlyItsPixelsAndNeighboursNeitherOverlapNorLeaveSeams) {
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  // A quad from 10 to 14 covers pixels 10 to 13 on each axis, one pixel less than its far edge.
  DrawQuad(10, 10, 4, 4, kWhite);
  ExpectArea(ReadTarget(), kWidth, RECT{10, 10, 14, 14}, kWhite, kBlack);

  // Added twice, a pixel would show 0x80 instead of 0x40.
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  // With ONE/ONE blending each pixel is the sum of every quad covering it. The 5 x 7 quads abut,
  // so a seam stays black and an overlap shows 0x80.
  device_->SetRenderState(D_D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D_D3DRS_SRCBLEND, D_D3DBLEND_ONE);
  device_->SetRenderState(D_D3DRS_DESTBLEND, D_D3DBLEND_ONE);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) DrawQuad(8 + column * 5, 4 + row * 7, 5, 7, 0xFF404040u);
  }
  // Three quads of 5 and three of 7 starting at 8 and 4 end at 8 + 15 = 23 and 4 + 21 = 25.
  ExpectArea(ReadTarget(), kWidth, RECT{8, 4, 23, 25}, 0xFF404040u, kBlack);
}

TEST_F(D3d9DeviceTest, FlatShadingTakesTheFirstVertexAndGouraudInterpolates) {
  TexturedVertex triangle[3] = {{0.0f, 0.0f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0},
                                {40.0f, 0.0f, 0.5f, 1.0f, 0xFF00FF00u, 0, 0},
                                {0.0f, 40.0f, 0.5f, 1.0f, 0xFF0000FFu, 0, 0}};
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  // Flat shading takes the first vertex's colour, so (30, 5), close to the green corner, is still
  // red.
  device_->SetRenderState(D_D3DRS_SHADEMODE, D_D3DSHADE_FLAT);
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]);
  EXPECT_EQ(PixelAt(10, 10), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(30, 5), 0xFFFF0000u);

  device_->SetRenderState(D_D3DRS_SHADEMODE, D_D3DSHADE_GOURAUD);
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]);
  // At (13, 13) the weights are 14/40 for red and 13/40 each for green and blue, giving about
  // 0x59, 0x53 and 0x53. All three are within 8 of 0x55.
  std::uint32_t middle = PixelAt(13, 13);
  EXPECT_TRUE(wqtest::ColorsNear(middle, 0xFF555555u, 8)) << std::hex << middle;
}

TEST_F(D3d9DeviceTest, DefaultCullingDropsCounterClockwiseTriangles) {
  // Clockwise on screen (y runs down): drawn.
  TexturedVertex clockwise[3] = {{0.0f, 0.0f, 0.5f, 1.0f, kWhite, 0, 0},
                                 {20.0f, 0.0f, 0.5f, 1.0f, kWhite, 0, 0},
                                 {0.0f, 20.0f, 0.5f, 1.0f, kWhite, 0, 0}};
  // Swapping the last two vertices reverses the winding, so this copy runs counter-clockwise on
  // screen.
  TexturedVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, 1, counter, sizeof counter[0]);
  EXPECT_EQ(PixelAt(3, 3), kBlack);
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, 1, clockwise, sizeof clockwise[0]);
  EXPECT_EQ(PixelAt(3, 3), kWhite);
  // With CW culling the clockwise triangle, drawn just above, is dropped as well; the clear before
  // it shows that no earlier draw remains.
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_CW);
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, 1, clockwise, sizeof clockwise[0]);
  EXPECT_EQ(PixelAt(3, 3), kBlack);
}

TEST_F(D3d9DeviceTest, TheViewportClipsDrawsAndClears) {
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  // X 8, Y 6, width 20, height 10 give the area x 8 to 27, y 6 to 15, hence RECT{8, 6, 28, 16}.
  D_D3DVIEWPORT9 viewport{8, 6, 20, 10, 0.0f, 1.0f};
  ASSERT_EQ(device_->SetViewport(&viewport), D_D3D_OK);
  DrawQuad(0, 0, kWidth, kHeight, kWhite);
  ExpectArea(ReadTarget(), kWidth, RECT{8, 6, 28, 16}, kWhite, kBlack);

  // A clear without rectangles covers only the viewport, not the whole target.
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
  ExpectArea(ReadTarget(), kWidth, RECT{8, 6, 28, 16}, 0xFF0000FFu, kBlack);

  // Rectangles are clipped to the viewport too.
  D_D3DRECT rect{0, 0, 12, 12};
  // {0,0,12,12} cut to the viewport leaves {8,6,12,12}. (12, 11) keeps the blue of the last clear,
  // and (7, 6) lies outside the viewport.
  device_->Clear(1, &rect, D_D3DCLEAR_TARGET, kWhite, 1.0f, 0);
  EXPECT_EQ(PixelAt(8, 6), kWhite);
  EXPECT_EQ(PixelAt(11, 11), kWhite);
  EXPECT_EQ(PixelAt(7, 6), kBlack);
  EXPECT_EQ(PixelAt(12, 11), 0xFF0000FFu);

  D_D3DVIEWPORT9 too_large{8, 6, kWidth, 10, 0.0f, 1.0f};
  // Starting at x 8 with the target's full width, this viewport would run 8 pixels past the right
  // edge.
  EXPECT_EQ(device_->SetViewport(&too_large), D_D3DERR_INVALIDCALL);
}

TEST_F(D3d9DeviceTest, TheScissorRectangleClipsOnlyWhileItsTestIsOn) {
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  RECT scissor{4, 4, 10, 8};
  ASSERT_EQ(device_->SetScissorRect(&scissor), D_D3D_OK);
  // Only the rectangle is set, not its test, so a quad outside it still draws.
  DrawQuad(0, 0, 2, 2, kWhite);
  EXPECT_EQ(PixelAt(1, 1), kWhite);
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  device_->SetRenderState(D_D3DRS_SCISSORTESTENABLE, TRUE);
  DrawQuad(0, 0, kWidth, kHeight, 0xFF00FF00u);
  ExpectArea(ReadTarget(), kWidth, RECT{4, 4, 10, 8}, 0xFF00FF00u, kBlack);
}

TEST_F(D3d9DeviceTest, IndexedDrawsUseTheirIndicesAndRefuseOnesBeyondTheVertices) {
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  // With Direct3D 9 pixel centres at whole coordinates, edges at 1.5 and 5.5 enclose centres 2 to
  // 5, hence RECT{2, 2, 6, 6}.
  TexturedVertex corners[4] = {{1.5f, 1.5f, 0.5f, 1.0f, kWhite, 0, 0},
                               {5.5f, 1.5f, 0.5f, 1.0f, kWhite, 0, 0},
                               {1.5f, 5.5f, 0.5f, 1.0f, kWhite, 0, 0},
                               {5.5f, 5.5f, 0.5f, 1.0f, kWhite, 0, 0}};
  // Both triangles keep the clockwise order on screen, so the default culling draws them.
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLELIST, 0, 4, 2, indices, D_D3DFMT_INDEX16, corners,
                                            sizeof corners[0]),
            D_D3D_OK);
  ExpectArea(ReadTarget(), kWidth, RECT{2, 2, 6, 6}, kWhite, kBlack);
  // The same square as a fan and as an indexed strip.
  const TexturedVertex fan[4] = {corners[0], corners[1], corners[3], corners[2]};
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLEFAN, 2, fan, sizeof fan[0]), D_D3D_OK);
  ExpectArea(ReadTarget(), kWidth, RECT{2, 2, 6, 6}, kWhite, kBlack);
  const WORD strip[4] = {0, 1, 2, 3};
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 0, 4, 2, strip, D_D3DFMT_INDEX16, corners,
                                            sizeof corners[0]),
            D_D3D_OK);
  ExpectArea(ReadTarget(), kWidth, RECT{2, 2, 6, 6}, kWhite, kBlack);
  // Index 4 names a fifth vertex, but only four are given (vertices 0 to 3).
  const DWORD wide[3] = {0, 1, 4};
  EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLELIST, 0, 4, 1, wide, D_D3DFMT_INDEX32, corners,
                                            sizeof corners[0]),
            D_D3DERR_INVALIDCALL);
}

TEST_F(D3d9DeviceTest, PointsAndLinesLightThePixelsTheyName) {
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  TexturedVertex point{7.0f, 9.0f, 0.5f, 1.0f, kWhite, 0, 0};
  ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_POINTLIST, 1, &point, sizeof point), D_D3D_OK);
  ExpectArea(ReadTarget(), kWidth, RECT{7, 9, 8, 10}, kWhite, kBlack);

  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  TexturedVertex line[2] = {{2.0f, 20.0f, 0.5f, 1.0f, kWhite, 0, 0}, {12.0f, 20.0f, 0.5f, 1.0f, kWhite, 0, 0}};
  ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_LINELIST, 1, line, sizeof line[0]), D_D3D_OK);
  // The line's end pixel at x 12 stays unlit, so the line covers x 2 to 11.
  ExpectArea(ReadTarget(), kWidth, RECT{2, 20, 12, 21}, kWhite, kBlack);
}

TEST_F(D3d9DeviceTest, DepthTestingWithADepthBufferLargerThanTheTarget) {
  D_IDirect3DSurface9* depth = nullptr;
  // The depth buffer is 128 x 64, larger than the target, which must still depth-test.
  ASSERT_EQ(device_->CreateDepthStencilSurface(128, 64, D_D3DFMT_D16, D_D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
            D_D3D_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), D_D3D_OK);
  device_->SetRenderState(D_D3DRS_ZENABLE, D_D3DZB_TRUE);
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET | D_D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
  DrawQuad(0, 0, 10, 10, 0xFFFF0000u, 0.2f);
  DrawQuad(0, 0, 20, 20, 0xFF00FF00u);  // at depth 0.5: behind the red one
  EXPECT_EQ(PixelAt(5, 5), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(15, 15), 0xFF00FF00u);
  device_->SetDepthStencilSurface(nullptr);
  // Without a depth buffer set, a depth clear is refused.
  EXPECT_EQ(device_->Clear(0, nullptr, D_D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D_D3DERR_INVALIDCALL);
  // A count of 0 shows the device keeps no reference once the buffer is unset.
  EXPECT_EQ(depth->Release(), 0u);
}

// D3DRS_CLIPPING off: nothing is cut at the near and far planes, so a quad
// before depth 0 or beyond 1 is drawn at that limit (with clipping on such
// quads are clipped, see the caps test).
TEST_F(D3d9DeviceTest, WithClippingOffQuadsBeyondTheDepthRangeAreDrawnAtItsLimits) {
  D_IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, D_D3DFMT_D24X8, D_D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                               nullptr),
            D_D3D_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), D_D3D_OK);
  struct Case {
    float z;        // of a red quad drawn first
    float later_z;  // of a green quad drawn over it
    D_D3DCOLOR seen;
  };
  const Case cases[] = {
      {-0.5f, 0.0f, 0xFF00FF00u},  // both at depth 0: the green one passes LESSEQUAL
      {-0.5f, 0.1f, 0xFFFF0000u},  // the red one in front
      {1.5f, 1.0f, 0xFF00FF00u},   // both at depth 1, level with the cleared depth
  };
  // Clipping stays off for every case and depth-test setting below.
  device_->SetRenderState(D_D3DRS_CLIPPING, FALSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "red at " << c.z << ", green at " << c.later_z);
    for (DWORD z_enable : {D_D3DZB_FALSE, D_D3DZB_TRUE}) {
      device_->SetRenderState(D_D3DRS_ZENABLE, z_enable);
      device_->Clear(0, nullptr, D_D3DCLEAR_TARGET | D_D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
      DrawQuad(0, 0, 10, 10, 0xFFFF0000u, c.z);
      EXPECT_EQ(PixelAt(5, 5), 0xFFFF0000u) << "depth test " << z_enable;
      DrawQuad(0, 0, 10, 10, 0xFF00FF00u, c.later_z);
      // D3DZB_FALSE is 0, so with the test off green is always drawn over red.
      EXPECT_EQ(PixelAt(5, 5), z_enable ? c.seen : 0xFF00FF00u) << "depth test " << z_enable;
    }
  }
  device_->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(depth->Release(), 0u);
}

TEST_F(D3d9DeviceTest, DepthBiasIsAFractionOfTheDepthRangeWhateverTheBuffersResolution) {
  // A red quad at depth 0.45, then a green one at 0.5 pulled nearer by the
  // bias: by 0.02 it stays behind the red one, by 0.1 it comes in front.
  struct Case {
    D_D3DFORMAT depth_format;
    float bias;
    D_D3DCOLOR seen;
  };
  const Case cases[] = {
      {D_D3DFMT_D16, -0.02f, 0xFFFF0000u},  {D_D3DFMT_D16, -0.1f, 0xFF00FF00u},  {D_D3DFMT_D24X8, -0.02f, 0xFFFF0000u},
      {D_D3DFMT_D24X8, -0.1f, 0xFF00FF00u}, {D_D3DFMT_D32, -0.02f, 0xFFFF0000u}, {D_D3DFMT_D32, -0.1f, 0xFF00FF00u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth format " << c.depth_format << ", bias " << c.bias);
    D_IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, c.depth_format, D_D3DMULTISAMPLE_NONE, 0, TRUE,
                                                 &depth, nullptr),
              D_D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D_D3D_OK);
    device_->SetRenderState(D_D3DRS_ZENABLE, D_D3DZB_TRUE);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET | D_D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    DrawQuad(0, 0, 10, 10, 0xFFFF0000u, 0.45f);
    // The bias state takes the bits of a float in a DWORD, hence bit_cast rather than a numeric
    // conversion.
    device_->SetRenderState(D_D3DRS_DEPTHBIAS, std::bit_cast<DWORD>(c.bias));
    DrawQuad(0, 0, 10, 10, 0xFF00FF00u);
    // Resetting to 0, the bits of 0.0f, keeps the bias off for later draws.
    device_->SetRenderState(D_D3DRS_DEPTHBIAS, 0);
    EXPECT_EQ(PixelAt(5, 5), c.seen);
    device_->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(depth->Release(), 0u);
  }
}

TEST_F(D3d9DeviceTest, UntransformedVerticesGoThroughTheTransformsAndTheViewport) {
  struct Vertex {
    float x, y, z;
    D_D3DCOLOR diffuse;
    float u, v;
  };
  // 0x142 is D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, matching the Vertex struct's position,
  // colour and one coordinate pair.
  ASSERT_EQ(device_->SetFVF(0x142), D_D3D_OK);
  // The world matrix moves the unit square to the top-left quarter of clip space.
  D_D3DMATRIX world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}}};
  ASSERT_EQ(device_->SetTransform(D_D3DTS_WORLD, &world), D_D3D_OK);
  const Vertex square[4] = {
      {0, 1, 0.5f, kWhite, 0, 0}, {1, 1, 0.5f, kWhite, 0, 0}, {0, 0, 0.5f, kWhite, 0, 0}, {1, 0, 0.5f, kWhite, 0, 0}};
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, square, sizeof square[0]), D_D3D_OK);
  ExpectArea(ReadTarget(), kWidth, RECT{0, 0, kWidth / 2, kHeight / 2}, kWhite, kBlack);

  // Through a viewport, the same square lands in the viewport's quarter.
  D_D3DVIEWPORT9 viewport{32, 24, 32, 24, 0.0f, 1.0f};
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  device_->SetViewport(&viewport);
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, square, sizeof square[0]);
  // The 32 x 24 viewport at (32, 24) maps clip x -1..0 to pixels 32 to 47 and clip y 0..1 to
  // pixels 24 to 35.
  ExpectArea(ReadTarget(), kWidth, RECT{32, 24, 48, 36}, kWhite, kBlack);
}

// One vertex laid out as `fvf` asks, with a normal, specular colour and
// texture coordinates that must be stepped over, not read as the diffuse colour.
void AppendVertex(std::vector<std::uint8_t>* bytes, DWORD fvf, float x, float y, D_D3DCOLOR diffuse) {
  auto put = [&](auto value) {
    // Each value's bytes are appended as they lie in memory, which packs the vertex as the
    // format's fields do.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes->insert(bytes->end(), raw, raw + sizeof value);
  };
  for (float value : {x, y, 0.5f}) put(value);
  if (fvf & D_D3DFVF_NORMAL) {
    for (float value : {7.0f, -3.0f, 0.25f}) put(value);
  }
  if (fvf & D_D3DFVF_DIFFUSE) put(diffuse);
  if (fvf & D_D3DFVF_SPECULAR) put(D_D3DCOLOR{0xFF00FF00u});
  // The texture-count bits give the number of coordinate sets, each written here as two floats.
  for (DWORD set = 0; set < (fvf & D_D3DFVF_TEXCOUNT_MASK) >> D_D3DFVF_TEXCOUNT_SHIFT; ++set) {
    for (float value : {0.75f, 0.25f}) put(value);
  }
}

TEST_F(D3d9DeviceTest, UntransformedVertexFormatsReadTheirDiffuseColourPastTheOtherFields) {
  device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  // 0x42 is position and diffuse colour; 0x142 adds one coordinate set; 0x2D2 is position, normal,
  // diffuse, specular and two sets, so the diffuse colour sits 12 bytes further in.
  for (DWORD fvf : {0x42u, 0x142u, 0x2D2u}) {
    SCOPED_TRACE(fvf);
    std::vector<std::uint8_t> strip;
    // The left half of clip space, as a strip.
    for (auto [x, y] : {std::pair{-1.0f, 1.0f}, {0.0f, 1.0f}, {-1.0f, -1.0f}, {0.0f, -1.0f}}) {
      AppendVertex(&strip, fvf, x, y, 0xFF4080C0u);
    }
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    ASSERT_EQ(device_->SetFVF(fvf), D_D3D_OK);
    // All four vertices are the same size, so the stride is a quarter of the bytes.
    ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, strip.data(), static_cast<UINT>(strip.size() / 4)),
              D_D3D_OK);
    ExpectArea(ReadTarget(), kWidth, RECT{0, 0, kWidth / 2, kHeight}, 0xFF4080C0u, kBlack);
  }
}

TEST_F(D3d9DeviceTest, DrawsRefuseFormatsAndStridesTheyCannotRead) {
  TexturedVertex quad[4] = {};
  // A format with a colour but no position cannot be read as a vertex.
  device_->SetFVF(D_D3DFVF_DIFFUSE);
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3DERR_INVALIDCALL);
  device_->SetFVF(wqtest::kTexturedFvf);
  // A stride of 8 is smaller than one TexturedVertex.
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, 8), D_D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof quad[0]), D_D3DERR_INVALIDCALL);
  // More primitives than the caps allow would read far past the vertices.
  D_D3DCAPS9 caps = {};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D_D3D_OK);
  EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLELIST, caps.MaxPrimitiveCount + 1, quad, sizeof quad[0]),
            D_D3DERR_INVALIDCALL);
  const WORD indices[3] = {0, 1, 2};
  // 0x40000000 triangles would need three times as many indices, far more than the three given.
  EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLELIST, 0, 4, 0x40000000, indices, D_D3DFMT_INDEX16, quad,
                                            sizeof quad[0]),
            D_D3DERR_INVALIDCALL);
  // So would a vertex range past the caps' highest index, or one wrapping round.
  EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLELIST, 0, caps.MaxVertexIndex + 2, 1, indices,
                                            D_D3DFMT_INDEX16, quad, sizeof quad[0]),
            D_D3DERR_INVALIDCALL);
  // A first index of 0xFFFFFFFF plus four vertices wraps round 32 bits.
  EXPECT_EQ(device_->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLELIST, 0xFFFFFFFFu, 4, 1, indices, D_D3DFMT_INDEX16, quad,
                                            sizeof quad[0]),
            D_D3DERR_INVALIDCALL);
}

}  // namespace
