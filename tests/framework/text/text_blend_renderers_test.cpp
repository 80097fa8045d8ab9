// Text in blend modes on both renderers: the same strings drawn on the
// device and on the software screen over a coloured background give the
// same picture, within the tolerance of the two ways anti-aliased glyphs
// are blended. Inverted text shows its colour inverted whatever the font
// type, text tinted to black still draws, multiplied text darkens only
// under its glyphs, and an edged font's edge does not show through its
// glyphs.
#include <cstdint>
#include <iterator>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "support/framework/renderer_comparison.h"
#include "support/framework/screen_test_support.h"

namespace {

constexpr int kWidth = 882;
constexpr int kRowHeight = 40;
constexpr std::uint32_t kBackground = 0x406080;
constexpr int kDefaultFont = -1;

struct TextRow {
  const char* name;
  int fontType;  // kDefaultFont: the default font, plain
  int mode, param;
  int bright;  // each channel of the draw brightness
};
const TextRow kRows[] = {
    {"inverted plain", 0, 10, 255, 255},
    {"inverted edged", 1, 10, 255, 255},
    {"inverted anti-aliased, half strength", 2, 10, 128, 255},
    {"inverted anti-aliased and edged", 3, 10, 255, 255},
    {"tinted black, alpha", kDefaultFont, 1, 128, 0},
    {"tinted black, multiply", kDefaultFont, 4, 255, 0},
    {"tinted black, inverted", kDefaultFont, 10, 128, 0},
    {"tinted black, multiply blend", kDefaultFont, 11, 128, 0},
    {"multiply, anti-aliased", 2, 4, 255, 255},
    {"edged, add", 1, 2, 255, 255},
};

RECT RowBand(std::size_t row) {
  const LONG top = static_cast<LONG>(row) * kRowHeight;
  return RECT{0, top, kWidth, top + kRowHeight};
}

class TextBlendRenderersTest : public wqtest::ScreenTest {
 protected:
  std::vector<std::uint32_t> DrawRows(int hardware) {
    Start(hardware);
    SetScreenBackgroundColor(kBackground);
    EXPECT_EQ(ClearDrawTarget(nullptr), 0);
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
      const TextRow& r = kRows[row];
      const int font = r.fontType == kDefaultFont ? GetDefaultFont()
                                                  : CreateFontToHandle(nullptr, 24, -1, r.fontType, -1, -1, 0, -1, -1);
      EXPECT_NE(font, -1) << r.name;
      SetDrawBrightness(r.bright, r.bright, r.bright);
      SetBlendMode(r.mode, r.param);
      EXPECT_EQ(DrawTextWithFont(10, RowBand(row).top + 6, "Text 漢字 WM#", MakeColor(255, 200, 40), font,
                                 MakeColor(0, 0, 255), 0),
                0)
          << r.name;
      SetBlendMode(0, 0);
      SetDrawBrightness(255, 255, 255);
    }
    EXPECT_EQ(PresentScreen(), 0);
    int width = 0, height = 0;
    std::vector<std::uint32_t> frame = ReadWindow(&width, &height);
    EXPECT_EQ(width, kWidth);
    return frame;
  }
};

TEST_F(TextBlendRenderersTest, EachRowLooksTheSameOnBothRenderers) {
  const std::vector<std::uint32_t> device = DrawRows(1);
  EndLibrary();
  const std::vector<std::uint32_t> software = DrawRows(0);
  for (std::size_t row = 0; row < std::size(kRows); ++row) {
    SCOPED_TRACE(kRows[row].name);
    const RECT band = RowBand(row);
    EXPECT_GT(wqtest::CountDrawnPixels(device, kWidth, band, kBackground), 100) << "on the device";
    EXPECT_GT(wqtest::CountDrawnPixels(software, kWidth, band, kBackground), 100) << "on the software screen";
    // As the text goldens: the device keeps glyph alpha in four bits and
    // blends in floating point, the software screen in 16 integer levels.
    const wqtest::FrameDifference difference = wqtest::CompareFrames(device, software, kWidth, band, 48);
    EXPECT_LE(difference.differing, 3) << "largest channel difference " << difference.largest;
    EXPECT_LE(difference.largest, 64);
  }
}

// Text multiplies by a mode of its own: the caller's multiply and its
// parameter are as they were after the text, on either renderer.
TEST_F(TextBlendRenderersTest, TextInMultiplyLeavesTheCallersBlendMode) {
  for (const int hardware : {1, 0}) {
    SCOPED_TRACE(hardware ? "device" : "software screen");
    Start(hardware);
    ASSERT_EQ(SetBlendMode(4, 200), 0);
    EXPECT_EQ(DrawTextWithFont(10, 10, "Text", MakeColor(255, 200, 40), GetDefaultFont(), 0, 0), 0);
    EXPECT_EQ(BlendMode, 4u);
    EXPECT_EQ(BlendParam, 200u);
    ASSERT_EQ(SetBlendMode(0, 0), 0);
    EndLibrary();
  }
}

}  // namespace
