// A graph keyed by its transparent colour, drawn with the transparent flag
// in each blend mode that both renderers draw: its keyed pixels leave the
// screen as it was on both, and the two pictures agree. Pictures with no
// fourth byte of their own (24-bit files) are keyed the same, whichever
// way they are loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "framework/graphics/bmp_picture.h"
#include "framework/graphics/draw_fixture.h"
#include "graphics/graphics_state.h"
#include "support/framework/renderer_comparison.h"
#include "support/temp_dir.h"

namespace {

using wqtest::kFrameWidth;

constexpr std::uint32_t kBackground = 0x8090A0;
constexpr int kSide = 16;

// Every other pixel black, which the default transparent colour keys out.
bool Keyed(int u, int v) { return (u + v) % 2 == 1; }
std::uint32_t Checker(int u, int v) { return Keyed(u, v) ? 0xFF000000u : 0xFFC08040u; }
std::uint32_t CheckerRgb(int u, int v) { return Checker(u, v) & 0xFFFFFFu; }

struct ModeRow {
  int mode, param;
  const char* name;
};
const ModeRow kModes[] = {
    {0, 0, "none"},
    {1, 128, "alpha"},
    {2, 128, "add"},
    {3, 128, "subtract"},
    {4, 255, "multiply"},
    {4, 0, "multiply at parameter 0"},  // multiply reads no parameter
    {10, 128, "inverted"},
    {11, 128, "multiply blend"},
    {11, 255, "multiply blend at full strength"},
};

// The graph drawn whole and stretched to twice its size, and drawn whole
// under a blend graph that lets all of it through over a soft border; one
// column a mode.
struct Placement {
  int scale;
  int top;
};
constexpr Placement kPlacements[] = {{1, 20}, {2, 50}, {1, 100}};
constexpr int kComparedBottom = 82;  // the draws without a blend graph
int LeftOf(std::size_t row) { return 20 + static_cast<int>(row) * 40; }

class KeyedGraphBlendTest : public wqtest::DrawTest {
 protected:
  std::vector<std::uint32_t> DrawModes(bool device) {
    StartOn(device);
    SetScreenBackgroundColor(kBackground);
    const int graph = MakeGraph(kSide, kSide, false, Checker);
    const int blend = MakeGraph(kSide, kSide, true, [](int, int) { return 0xFFFFFFFFu; });
    return FrameOf([&] {
      for (std::size_t row = 0; row < std::size(kModes); ++row) {
        EXPECT_EQ(SetBlendMode(kModes[row].mode, kModes[row].param), 0);
        const int left = LeftOf(row);
        EXPECT_EQ(DrawGraph(left, kPlacements[0].top, graph, TRUE), 0);
        EXPECT_EQ(
            DrawGraphStretched(left, kPlacements[1].top, left + 2 * kSide, kPlacements[1].top + 2 * kSide, graph, TRUE),
            0);
        EXPECT_EQ(SetBlendGraph(blend, 0, 128), 0);
        EXPECT_EQ(DrawGraph(left, kPlacements[2].top, graph, TRUE), 0);
        EXPECT_EQ(SetBlendGraph(-1, 0, 0), 0);
      }
      SetBlendMode(0, 0);
    });
  }
  // Keyed pixels of the row's draws that do not show the background.
  static int KeyedPixelsDrawn(const std::vector<std::uint32_t>& frame, std::size_t row) {
    int drawn = 0;
    for (const Placement& place : kPlacements)
      for (int y = 0; y < kSide * place.scale; ++y)
        for (int x = 0; x < kSide * place.scale; ++x)
          if (Keyed(x / place.scale, y / place.scale))
            drawn += wqtest::At(frame, LeftOf(row) + x, place.top + y) != kBackground ? 1 : 0;
    return drawn;
  }
};

TEST_F(KeyedGraphBlendTest, KeyedPixelsDrawNothingAndBothRenderersAgree) {
  const std::vector<std::uint32_t> device = DrawModes(true);
  EndLibrary();
  const std::vector<std::uint32_t> software = DrawModes(false);
  for (std::size_t row = 0; row < std::size(kModes); ++row) {
    SCOPED_TRACE(kModes[row].name);
    EXPECT_EQ(KeyedPixelsDrawn(device, row), 0) << "on the device";
    EXPECT_EQ(KeyedPixelsDrawn(software, row), 0) << "on the software screen";
    // Both renderers round blends their own way, by a few steps.
    const RECT columns{LeftOf(row), kPlacements[0].top, LeftOf(row) + 2 * kSide, kComparedBottom};
    const wqtest::FrameDifference difference = wqtest::CompareFrames(device, software, kFrameWidth, columns, 4);
    EXPECT_EQ(difference.differing, 0) << "largest channel difference " << difference.largest;
  }
}

// The checker as a 24-bit BMP, made into a graph by each loader (the
// reloader into `blank`), drawn plain and blended on both renderers.
struct Loader {
  const char* name;
  int (*load)(const std::string& bmp, const wqtest::TempDir& files, int blank);
};
const Loader kLoaders[] = {
    {"CreateGraphFromMemImage",
     [](const std::string& bmp, const wqtest::TempDir&, int) {
       return CreateGraphFromMemImage(bmp.data(), static_cast<int>(bmp.size()), nullptr, 0, TRUE, FALSE);
     }},
    {"ReCreateGraphFromMemImage",
     [](const std::string& bmp, const wqtest::TempDir&, int blank) {
       return ReCreateGraphFromMemImage(bmp.data(), static_cast<int>(bmp.size()), blank, nullptr, 0, TRUE, FALSE) == 0
                  ? blank
                  : -1;
     }},
    {"LoadGraph",
     [](const std::string& bmp, const wqtest::TempDir& files, int) {
       files.WriteFile("checker.bmp", bmp);
       return LoadGraph((files.WindowsPath() + "\\checker.bmp").c_str(), 0);
     }},
};

TEST_F(KeyedGraphBlendTest, PicturesWithoutAFourthByteAreKeyedOnBothRenderers) {
  const std::string bmp = wqtest::Bmp24(kSide, kSide, CheckerRgb);
  const wqtest::TempDir files;
  for (const bool device : {true, false}) {
    SCOPED_TRACE(device ? "on the device" : "on the software screen");
    StartOn(device);
    SetScreenBackgroundColor(kBackground);
    for (const Loader& loader : kLoaders) {
      SCOPED_TRACE(loader.name);
      const int graph = loader.load(bmp, files, MakeGraph(kSide, kSide, false, [](int, int) { return 0xFFFFFFFFu; }));
      ASSERT_NE(graph, -1);
      const std::vector<std::uint32_t> frame = FrameOf([&] {
        EXPECT_EQ(DrawGraph(LeftOf(0), kPlacements[0].top, graph, TRUE), 0);
        EXPECT_EQ(SetBlendMode(1, 128), 0);
        EXPECT_EQ(DrawGraph(LeftOf(1), kPlacements[0].top, graph, TRUE), 0);
        SetBlendMode(0, 0);
      });
      EXPECT_EQ(KeyedPixelsDrawn(frame, 0), 0) << "plain";
      EXPECT_EQ(KeyedPixelsDrawn(frame, 1), 0) << "blended";
    }
    EndLibrary();
  }
}

}  // namespace
