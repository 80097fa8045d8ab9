// YUV pictures into RGB pixels and into the packed surface layouts.
#include "media/yuv_to_rgb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "framework/media/yuv_reference.h"

namespace {

struct Picture {
  int width, height, uvWidth, uvHeight;
  std::vector<std::uint8_t> y, u, v;
  Picture(int w, int h, int uw, int uh)
      : width(w), height(h), uvWidth(uw), uvHeight(uh), y(w * h), u(uw * uh), v(uw * uh) {}
  YuvPlanes Planes() { return {y.data(), u.data(), v.data(), width, height, width, uvWidth, uvHeight, uvWidth}; }
  YuvPictureArea Whole() const { return {0, 0, width, height}; }
};

struct Image {
  BaseImage image{};
  Image(int width, int height) { CreateXrgbBaseImage(width, height, &image); }
  ~Image() { ReleaseBaseImage(&image); }
  const std::uint8_t* Pixel(int x, int y) const {
    return static_cast<const std::uint8_t*>(image.pixels) + y * image.pitch + 4 * x;
  }
};

class YuvToRgbTest : public testing::Test {
 protected:
  void SetUp() override { BuildYuvToRgbTables(); }
};

// The conversion cases run with every kernel the processor has: each must
// give the model's bytes on its own, the vector steps and the scalar tail.
class YuvKernelTest : public testing::TestWithParam<YuvKernel> {
 protected:
  void SetUp() override {
    BuildYuvToRgbTables();
    if (GetParam() > WidestYuvKernel()) GTEST_SKIP() << "the processor lacks this kernel";
    UseYuvKernel(GetParam());
  }
};

std::string KernelName(const testing::TestParamInfo<YuvKernel>& info) {
  const char* names[] = {"Scalar", "Sse2", "Avx2", "Avx512"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, YuvKernelTest,
                         testing::Values(YuvKernel::kScalar, YuvKernel::kSse2, YuvKernel::kAvx2, YuvKernel::kAvx512),
                         KernelName);

TEST_P(YuvKernelTest, TableConversionHitsTheRangeEnds) {
  const struct {
    int y, u, v;
    int red, green, blue;
  } cases[] = {
      {16, 128, 128, 0, 0, 0},         // video black
      {235, 128, 128, 254, 254, 254},  // video white truncates to 254
      {255, 128, 255, 255, 174, 255},  // red (and blue) saturate
      {0, 0, 128, 0, 31, 0},           // blue's negative sum truncates toward zero, then clamps
  };
  // 66 columns: whole vector steps of either width and a scalar tail.
  for (const auto& c : cases) {
    Picture picture(66, 2, 33, 1);
    std::fill(picture.y.begin(), picture.y.end(), c.y);
    std::fill(picture.u.begin(), picture.u.end(), c.u);
    std::fill(picture.v.begin(), picture.v.end(), c.v);
    Image out(66, 2);
    ConvertYuvToXrgb(picture.Planes(), picture.Whole(), &out.image);
    for (int i = 0; i < 132; ++i) {
      const std::uint8_t* pixel = out.Pixel(i % 66, i / 66);
      EXPECT_EQ(pixel[2], c.red) << c.y << "," << c.u << "," << c.v << " pixel " << i;
      EXPECT_EQ(pixel[1], c.green) << c.y << "," << c.u << "," << c.v << " pixel " << i;
      EXPECT_EQ(pixel[0], c.blue) << c.y << "," << c.u << "," << c.v << " pixel " << i;
      EXPECT_EQ(pixel[3], 255);
    }
  }
}

// The conversion against the plain model, byte for byte, on random planes
// of random sizes in every layout, whole and cropped at random offsets:
// widths that leave every tail length after the vector steps, odd
// offsets that start between two columns of one chroma sample, and 4:2:0
// planes of odd sizes, which take the floating-point factors.
TEST_P(YuvKernelTest, EveryLayoutSizeAndCropMatchesThePlainModelExactly) {
  std::mt19937 random(11);
  const struct {
    wqtest::ChromaLayout layout;
    bool evenPlanes;  // plane sizes in whole 2 x 2 blocks, as a decoder's coded frames
  } cases[] = {
      {wqtest::ChromaLayout::k420, true},  {wqtest::ChromaLayout::k420, false}, {wqtest::ChromaLayout::k422, true},
      {wqtest::ChromaLayout::k422, false}, {wqtest::ChromaLayout::k444, false},
  };
  for (const auto& c : cases) {
    for (int trial = 0; trial < 40; ++trial) {
      auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
      int width = between(1, 130), height = between(1, 40);
      if (c.evenPlanes) width += width % 2, height += height % 2;
      wqtest::PlanarPicture picture(width, height, c.layout);
      for (auto* plane : {&picture.y, &picture.u, &picture.v})
        for (auto& byte : *plane) byte = static_cast<std::uint8_t>(random());
      const int x = trial % 2 == 0 ? 0 : between(0, width - 1);
      const int y = trial % 2 == 0 ? 0 : between(0, height - 1);
      const wqtest::PictureRect area{x, y, between(1, width - x), between(1, height - y)};
      SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(c.layout) << " planes " << width << "x" << height
                                      << " area " << area.x << "," << area.y << " " << area.width << "x"
                                      << area.height);
      Image out(area.width, area.height);
      const YuvPlanes planes{picture.y.data(),      picture.u.data(),       picture.v.data(),     width, height, width,
                             picture.ChromaWidth(), picture.ChromaHeight(), picture.ChromaWidth()};
      ConvertYuvToXrgb(planes, {area.x, area.y, area.width, area.height}, &out.image);
      const std::vector<std::uint8_t> want = wqtest::ReferenceXrgb(picture, area);
      for (int row = 0; row < area.height; ++row) {
        const std::uint8_t* got = out.Pixel(0, row);
        const std::uint8_t* expected = &want[static_cast<std::size_t>(row) * area.width * 4];
        const auto differs = std::mismatch(got, got + area.width * 4, expected);
        ASSERT_EQ(differs.first, got + area.width * 4)
            << "row " << row << " pixel " << (differs.first - got) / 4 << " byte " << (differs.first - got) % 4 << ": "
            << int{*differs.first} << " against " << int{*differs.second};
      }
    }
  }
}

TEST_F(YuvToRgbTest, SurfaceLayoutsPlaceEveryByte) {
  Picture picture(4, 2, 2, 1);
  picture.y = {1, 2, 3, 4, 5, 6, 7, 8};
  picture.u = {20, 21};
  picture.v = {30, 31};
  const int pitch = 12;
  auto write = [&](YuvSurfaceLayout layout) {
    std::vector<std::uint8_t> bits(pitch * 3, 0xEE);
    WriteYuvSurface(picture.Planes(), picture.Whole(), layout, bits.data(), pitch);
    return bits;
  };
  const std::vector<std::uint8_t> yv12 = write(YuvSurfaceLayout::kYv12);
  EXPECT_EQ(std::vector<std::uint8_t>(yv12.begin(), yv12.begin() + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<std::uint8_t>(yv12.begin() + 12, yv12.begin() + 16), (std::vector<std::uint8_t>{5, 6, 7, 8}));
  // V, then U, at half the pitch right after the luma rows.
  EXPECT_EQ(yv12[24], 30);
  EXPECT_EQ(yv12[25], 31);
  EXPECT_EQ(yv12[30], 20);
  EXPECT_EQ(yv12[31], 21);
  const std::vector<std::uint8_t> yuy2 = write(YuvSurfaceLayout::kYuy2);
  EXPECT_EQ(std::vector<std::uint8_t>(yuy2.begin(), yuy2.begin() + 8),
            (std::vector<std::uint8_t>{1, 20, 2, 30, 3, 21, 4, 31}));
  EXPECT_EQ(std::vector<std::uint8_t>(yuy2.begin() + 12, yuy2.begin() + 20),
            (std::vector<std::uint8_t>{5, 20, 6, 30, 7, 21, 8, 31}));
  const std::vector<std::uint8_t> uyvy = write(YuvSurfaceLayout::kUyvy);
  EXPECT_EQ(std::vector<std::uint8_t>(uyvy.begin() + 12, uyvy.begin() + 20),
            (std::vector<std::uint8_t>{20, 5, 30, 6, 21, 7, 31, 8}));
  EXPECT_EQ(uyvy[8], 0xEE);  // nothing past the row's pairs
}

// A coded frame larger than its picture: only the picture reaches the
// surface, with the chroma of its own blocks.
TEST_F(YuvToRgbTest, SurfaceTakesOnlyThePicture) {
  Picture picture(6, 4, 3, 2);
  for (int i = 0; i < 24; ++i) picture.y[i] = static_cast<std::uint8_t>(i);
  picture.u = {40, 41, 42, 43, 44, 45};
  picture.v = {50, 51, 52, 53, 54, 55};
  const int pitch = 8;
  std::vector<std::uint8_t> bits(pitch * 2, 0xEE);
  WriteYuvSurface(picture.Planes(), {2, 2, 4, 2}, YuvSurfaceLayout::kYuy2, bits.data(), pitch);
  EXPECT_EQ(bits, (std::vector<std::uint8_t>{14, 44, 15, 54, 16, 45, 17, 55, 20, 44, 21, 54, 22, 45, 23, 55}));
}

}  // namespace
