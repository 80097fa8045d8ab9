/*
 * Starts the screen on the chosen renderer, turns per-pixel functions into graphs by way of a base
 * image, and reads the presented window back as one frame of a fixed size. FrameOf clears the
 * target, runs the draw and hands off to Frame, and At then indexes the result. AtFullBlendWeight
 * gives the pixel to expect on the renderer in use.
 */
#include "framework/graphics/draw_fixture.h"

#include "graphics/graphs/graph_load.h"
#include "graphics/screen/graphics_start.h"

namespace wqtest {

void DrawTest::StartOn(bool device, int colourBits) {
  ASSERT_EQ(SetUseHardwareRenderer(device ? 1 : 0), 0);
  StartInGameMode(colourBits);
  ASSERT_EQ(ClearDrawTarget(nullptr), 0);
}

int DrawTest::MakeGraph(int width, int height, bool alpha, const PixelFunction& pixel) {
  return MakeGraphOfPixels(width, height, alpha, pixel);
}

int MakeGraphOfPixels(int width, int height, bool alpha, const PixelFunction& pixel) {
  BaseImage image{};
  // With alpha the image is ARGB and the top byte of each pixel becomes its alpha; without it
  // every pixel's alpha is forced to 255.
  EXPECT_EQ(alpha ? CreateArgbBaseImage(width, height, &image) : CreateXrgbBaseImage(width, height, &image), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      SetBaseImagePixel(&image, x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, alpha ? p >> 24 : 255);
    }
  }
  const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
  // The graph is made from the image first, so the image can be released right after.
  ReleaseBaseImage(&image);
  EXPECT_GE(graph, 0);
  return graph;
}

std::vector<std::uint32_t> DrawTest::Frame() {
  EXPECT_EQ(PresentScreen(), 0);
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = ReadWindow(&width, &height);
  EXPECT_EQ(width, kFrameWidth);
  EXPECT_EQ(height, kFrameHeight);
  // Padding or trimming to the frame's size keeps At in range even when the read-back size is off.
  pixels.resize(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  return pixels;
}

void ReportSquareOnlyTextures() {
  D_IDirect3D9* direct3d = Direct3DCreate9(D_D3D_SDK_VERSION);
  D_D3DCAPS9 caps{};
  direct3d->GetDeviceCaps(D_D3DADAPTER_DEFAULT, D_D3DDEVTYPE_HAL, &caps);
  direct3d->Release();
  // Only the square-only flag is added; every other capability stays as the adapter reports it.
  caps.TextureCaps |= D_D3DPTEXTURECAPS_SQUAREONLY;
  WqControlSetD3d9Caps(&caps);
}

std::uint32_t AtFullBlendWeight(std::uint32_t rgb) {
  if (IsDirect3DRendererInUse()) return rgb & 0xFFFFFF;
  std::uint32_t weighed = 0;
  // Each channel is scaled by 255 over 256, so 0xFF becomes 254 and 0x80 becomes 127.
  for (int shift = 0; shift < 24; shift += 8) weighed |= ((rgb >> shift & 0xFF) * 255 >> 8) << shift;
  return weighed;
}

std::vector<std::uint32_t> DrawTest::FrameOf(const std::function<void()>& draw) {
  ClearDrawTarget(nullptr);
  draw();
  return Frame();
}

}  // namespace wqtest
