// YUV pictures into RGB pixels and into the packed surface layouts.
#include "media/yuv_to_rgb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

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

TEST_F(YuvToRgbTest, TableConversionHitsTheRangeEnds) {
  const struct {
    int y, u, v;
    int red, green, blue;
  } cases[] = {
      {16, 128, 128, 0, 0, 0},         // video black
      {235, 128, 128, 254, 254, 254},  // video white truncates to 254
      {255, 128, 255, 255, 174, 255},  // red (and blue) saturate
      {0, 0, 128, 0, 31, 0},           // blue's negative sum truncates toward zero, then clamps
  };
  for (const auto& c : cases) {
    Picture picture(2, 2, 1, 1);
    std::fill(picture.y.begin(), picture.y.end(), c.y);
    picture.u[0] = static_cast<std::uint8_t>(c.u);
    picture.v[0] = static_cast<std::uint8_t>(c.v);
    Image out(2, 2);
    ConvertYuvToXrgb(picture.Planes(), picture.Whole(), &out.image);
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t* pixel = out.Pixel(i % 2, i / 2);
      EXPECT_EQ(pixel[2], c.red) << c.y << "," << c.u << "," << c.v;
      EXPECT_EQ(pixel[1], c.green) << c.y << "," << c.u << "," << c.v;
      EXPECT_EQ(pixel[0], c.blue) << c.y << "," << c.u << "," << c.v;
      EXPECT_EQ(pixel[3], 255);
    }
  }
}

// Every layout, whole and cropped, against the formula: each pixel takes
// the chroma sample that covers it, which the layout's subsampling says
// (columns per chroma sample, rows per chroma sample). Cropped pictures
// keep the chroma of their place in the planes.
TEST_F(YuvToRgbTest, EveryLayoutAndPictureAreaMatchesTheFormulaPixelByPixel) {
  std::mt19937 random(5);
  const struct {
    const char* what;
    int width, height, uvWidth, uvHeight;
    int columnsPerChroma, rowsPerChroma;
    YuvPictureArea picture;
  } cases[] = {
      {"4:2:0 on blocks", 8, 6, 4, 3, 2, 2, {0, 0, 8, 6}},
      {"4:2:0 odd size", 7, 5, 4, 3, 2, 2, {0, 0, 7, 5}},
      {"4:2:2", 8, 6, 4, 6, 2, 1, {0, 0, 8, 6}},
      {"4:4:4", 5, 3, 5, 3, 1, 1, {0, 0, 5, 3}},
      {"4:2:0 cropped on blocks", 16, 16, 8, 8, 2, 2, {2, 4, 10, 8}},
      {"4:2:0 cropped at odd offsets", 16, 16, 8, 8, 2, 2, {3, 1, 11, 7}},
      {"4:2:2 cropped", 16, 16, 8, 16, 2, 1, {1, 3, 9, 9}},
      {"4:4:4 cropped", 16, 16, 16, 16, 1, 1, {5, 2, 7, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Picture picture(c.width, c.height, c.uvWidth, c.uvHeight);
    for (auto* plane : {&picture.y, &picture.u, &picture.v})
      for (auto& byte : *plane) byte = static_cast<std::uint8_t>(random());
    Image out(c.picture.width, c.picture.height);
    ConvertYuvToXrgb(picture.Planes(), c.picture, &out.image);
    for (int row = 0; row < c.picture.height; ++row) {
      for (int column = 0; column < c.picture.width; ++column) {
        const int lumaRow = c.picture.y + row, lumaColumn = c.picture.x + column;
        const int chroma = lumaRow / c.rowsPerChroma * c.uvWidth + lumaColumn / c.columnsPerChroma;
        const double y = (picture.y[lumaRow * c.width + lumaColumn] - 16) * 1.164;
        const double u = picture.u[chroma] - 128;
        const double v = picture.v[chroma] - 128;
        auto channel = [](double value) { return std::clamp(static_cast<int>(value), 0, 255); };
        const std::uint8_t* pixel = out.Pixel(column, row);
        ASSERT_NEAR(pixel[2], channel(y + 1.596 * v), 1) << column << "," << row;
        ASSERT_NEAR(pixel[1], channel(y - 0.391 * u - 0.813 * v), 1) << column << "," << row;
        ASSERT_NEAR(pixel[0], channel(y + 2.018 * u), 1) << column << "," << row;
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
