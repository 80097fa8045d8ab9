// Text on a 16-bit software screen: glyph and edge pixels are written in
// RGB565, straight or through the work image, never as 32-bit values.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/screen/screen_memimg.h"
#include "support/framework/screen_test_support.h"
#include "text/text_draw_core.h"

namespace {

class SixteenBitTextTest : public wqtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Start(0, 882, 820, 16);
  }
  static std::uint16_t Pixel(int x, int y) {
    const MEMIMG* screen = GetScreenMemImg();
    return reinterpret_cast<const std::uint16_t*>(screen->pixels + y * screen->data->pitch)[x];
  }
  // Counts the pixels of the area at each of the two values, and fails on
  // any other but black or outside the line's advance from x = 10.
  static void CountTwo(int top, std::uint16_t first, std::uint16_t second, int font, int* firstCount,
                       int* secondCount) {
    TextLayout measure{kTextMeasure, 0, 0, 0, 1.0, 1.0, "HWH", 0, nullptr, nullptr, 0, font, 0, -1, 0, nullptr};
    const int right = 10 + DrawTextCore(measure) + 2;
    *firstCount = *secondCount = 0;
    for (int y = top; y < top + 50; ++y)
      for (int x = 0; x < 200; ++x) {
        const std::uint16_t p = Pixel(x, y);
        if (p != 0) {
          ASSERT_LT(x, right) << x << "," << y;
        }
        if (p == first) {
          ++*firstCount;
        } else if (p == second) {
          ++*secondCount;
        } else {
          ASSERT_EQ(p, 0) << x << "," << y;
        }
      }
  }
};

TEST_F(SixteenBitTextTest, PlainAndEdgedGlyphsAreWrittenInTheScreenFormat) {
  ASSERT_EQ(GetScreenMemImg()->data->colorFormat->bytesPerPixel, 2);
  const int plain = CreateFontToHandle(nullptr, 24, -1, 0, -1, -1, 0, -1, -1);
  const int edged = CreateFontToHandle(nullptr, 24, -1, 1, -1, 2, 0, -1, -1);
  ASSERT_NE(plain, -1);
  ASSERT_NE(edged, -1);
  EXPECT_EQ(DrawTextWithFont(10, 10, "HWH", MakeColor(255, 0, 0), plain, 0, 0), 0);
  EXPECT_EQ(DrawTextWithFont(10, 100, "HWH", MakeColor(255, 255, 255), edged, MakeColor(0, 0, 255), 0), 0);
  int red = 0, none = 0;
  CountTwo(0, 0xF800, 0xFFFF, plain, &red, &none);
  EXPECT_GT(red, 50);
  int white = 0, blue = 0;
  CountTwo(90, 0xFFFF, 0x001F, edged, &white, &blue);
  EXPECT_GT(white, 50);
  EXPECT_GT(blue, 50);
}

TEST_F(SixteenBitTextTest, AntialiasedGlyphsBlendThroughTheWorkImageKeepingTheirHue) {
  const int soft = CreateFontToHandle(nullptr, 28, -1, 2, -1, -1, 0, -1, -1);
  ASSERT_NE(soft, -1);
  EXPECT_EQ(DrawTextWithFont(10, 10, "漢A", MakeColor(255, 255, 0), soft, 0, 0), 0);
  int brightest = 0, lit = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const std::uint16_t p = Pixel(x, y);
      const int r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
      ASSERT_EQ(b, 0) << x << "," << y;  // yellow over black has no blue
      ASSERT_LE(std::abs(2 * r - g), 2) << x << "," << y;
      brightest = std::max(brightest, r);
      lit += p != 0 ? 1 : 0;
    }
  // The strongest level is 15 sixteenths: 29 of red's 31.
  EXPECT_GE(brightest, 28);
  EXPECT_LE(brightest, 30);
  EXPECT_GT(lit, 100);
}

}  // namespace
