// Queued draws handed to the driver in parts: the device flushes GL once
// every 4,096 primitives, so a frame of many sprites never piles up in the
// driver. The hand-overs are counted where the device makes them, at the
// GL library's glFlush, which this executable wraps.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "d3d9_test_support.h"

namespace {

std::atomic<int> g_flushes{0};

}  // namespace

extern "C" void glFlush() {
  using RealFlush = void (*)();
  static const auto real_flush = reinterpret_cast<RealFlush>(dlsym(RTLD_NEXT, "glFlush"));
  ++g_flushes;
  real_flush();
}

namespace {

using wqtest::D3d9DeviceTest;
using wqtest::TexturedVertex;

constexpr int kPerSubmission = 4096;

// A strip of `triangles` thin triangles along the top row.
std::vector<TexturedVertex> Strip(int triangles) {
  std::vector<TexturedVertex> vertices;
  for (int i = 0; i < triangles + 2; ++i) {
    const float x = static_cast<float>(i % 2 == 0 ? 0 : 8);
    vertices.push_back({x, static_cast<float>(i % 2), 0.5f, 1.0f, 0xFF00FF00u, 0.0f, 0.0f});
  }
  return vertices;
}

TEST_F(D3d9DeviceTest, QueuedDrawsAreHandedToTheDriverEvery4096Primitives) {
  ASSERT_EQ(device_->SetFVF(wqtest::kTexturedFvf), D_D3D_OK);
  ASSERT_EQ(device_->BeginScene(), D_D3D_OK);
  g_flushes = 0;
  // One primitive short of the count, then the one that reaches it.
  const std::vector<TexturedVertex> strip = Strip(kPerSubmission - 1);
  ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, kPerSubmission - 1, strip.data(), sizeof strip[0]),
            D_D3D_OK);
  EXPECT_EQ(g_flushes, 0);
  const std::vector<TexturedVertex> triangle = Strip(1);
  ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 1, triangle.data(), sizeof triangle[0]), D_D3D_OK);
  EXPECT_EQ(g_flushes, 1);

  // 10,000 sprites of two triangles from none queued: a part every 2,048
  // sprites, and every sprite drawn.
  g_flushes = 0;
  constexpr int kSprites = 10000;
  for (int i = 0; i < kSprites; ++i) {
    DrawQuad(i % kWidth, (i / kWidth) % kHeight, 1, 1, 0xFF000000u | static_cast<std::uint32_t>(i));
    if (i + 1 == kPerSubmission / 2) {
      EXPECT_EQ(g_flushes, 1) << "after the first 2,048 sprites";
    }
  }
  ASSERT_EQ(device_->EndScene(), D_D3D_OK);
  EXPECT_EQ(g_flushes, 2 * kSprites / kPerSubmission);
  const std::vector<std::uint32_t> pixels = ReadTarget();
  // The last lap over the target: sprite i lands on pixel i mod 3,072.
  for (int i = kSprites - kWidth * kHeight; i < kSprites; ++i) {
    const int pixel = i % (kWidth * kHeight);
    ASSERT_EQ(pixels[static_cast<std::size_t>(pixel)], 0xFF000000u | static_cast<std::uint32_t>(i)) << i;
  }
}

}  // namespace
