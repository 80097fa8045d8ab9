// What the screen shows after a lost device is rebuilt, or replaced by the
// software screen: every graph its last picture, whether that came from a
// file, a picture in memory or a picture put into the graph later, and a
// blend graph still weighting the draws. Each row draws the same before the
// loss and after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/graphics/bmp_picture.h"
#include "framework/graphics/draw_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/screen/graphics_start.h"
#include "support/temp_dir.h"

namespace {

using wqtest::Bmp24;

// Three pictures, none with black (the screen's clear colour) in it.
std::uint32_t Ramp(int x, int y) { return 0x200000u | static_cast<std::uint32_t>(x * 8 + 4) << 8 | (y * 16 + 8); }
std::uint32_t Cells(int x, int y) { return 0x103000u | static_cast<std::uint32_t>(x / 8 * 40 + y / 8 * 120 + 10); }
std::uint32_t Plaid(int x, int y) {
  return (x % 3 == 0 ? 0xE00000u : 0x400000u) | (y % 2 == 0 ? 0x00C0F0u : 0x0060A0u);
}

// The graphs of one row, drawn at the screen's top-left, and the picture
// that part of the screen should show.
struct Scene {
  std::function<void()> draw;
  int width, height;
  std::function<std::uint32_t(int x, int y)> expected;
};

class DeviceRebuildPicturesTest;

struct RebuildRow {
  const char* name;
  Scene (*make)(DeviceRebuildPicturesTest& test);
};

void PrintTo(const RebuildRow& row, std::ostream* out) { *out << row.name; }
std::string RowName(const ::testing::TestParamInfo<RebuildRow>& info) { return info.param.name; }

class DeviceRebuildPicturesTest : public wqtest::DrawTest, public ::testing::WithParamInterface<RebuildRow> {
 public:
  using wqtest::DrawTest::MakeGraph;
  // The file of a picture, written into the test's folder: its Windows path.
  template <typename Color>
  std::string File(const std::string& name, int width, int height, Color color) {
    files_.WriteFile(name, Bmp24(width, height, color));
    return files_.WindowsPath() + "\\" + name;
  }
  int Graph(const std::string& path) {
    const int graph = LoadGraph(path.c_str(), 0);
    EXPECT_GE(graph, 0);
    return graph;
  }
  // A 16 x 8 graph loaded from a file, and the 8 x 4 graph derived from it
  // at (4, 2).
  struct Family {
    int parent, derived;
  };
  Family LoadedParentAndDerived() {
    const int parent = Graph(File("ramp.bmp", 16, 8, Ramp));
    const int derived = DeriveGraph(4, 2, 8, 4, parent);
    EXPECT_GE(derived, 0);
    return {parent, derived};
  }

  // Draws the scene and compares its part of the frame with the picture;
  // the differences, at most a few.
  static std::vector<std::string> Differences(const Scene& scene, const std::vector<std::uint32_t>& frame) {
    std::vector<std::string> found;
    for (int y = 0; y < scene.height; ++y) {
      for (int x = 0; x < scene.width && found.size() < 4; ++x) {
        const std::uint32_t want = scene.expected(x, y), got = wqtest::At(frame, x, y);
        if (got != want) {
          char line[96];
          std::snprintf(line, sizeof line, "(%d, %d): 0x%06X, wanted 0x%06X", x, y, got, want);
          found.emplace_back(line);
        }
      }
    }
    return found;
  }

 protected:
  wqtest::TempDir files_;
};

// A picture put into a graph (the whole of `bytes`, a BMP file in memory).
void PutPicture(const std::string& bytes, int graph) {
  ASSERT_EQ(ReCreateGraphFromMemImage(bytes.data(), static_cast<int>(bytes.size()), graph, nullptr, 0, 0, 0), 0);
}

const RebuildRow kRows[] = {
    {"LoadGraph",
     [](DeviceRebuildPicturesTest& t) {
       const int graph = t.Graph(t.File("ramp.bmp", 16, 8, Ramp));
       return Scene{[=] { DrawGraph(0, 0, graph, FALSE); }, 16, 8, Ramp};
     }},
    {"LoadDivGraph",
     [](DeviceRebuildPicturesTest& t) {
       // Each piece drawn where it lies in the file: the file's picture.
       std::vector<int> pieces(8);
       EXPECT_EQ(LoadDivGraph(t.File("cells.bmp", 32, 16, Cells).c_str(), 8, 4, 2, 8, 8, pieces.data(), 0), 0);
       return Scene{[=] {
                      for (int i = 0; i < 8; ++i) DrawGraph(i % 4 * 8, i / 4 * 8, pieces[i], FALSE);
                    },
                    32, 16, Cells};
     }},
    {"GraphFromMemory",
     [](DeviceRebuildPicturesTest&) {
       const std::string bytes = Bmp24(12, 10, Plaid);
       const int graph = CreateGraphFromMemImage(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0, 0, 0);
       EXPECT_GE(graph, 0);
       return Scene{[=] { DrawGraph(0, 0, graph, FALSE); }, 12, 10, Plaid};
     }},
    {"LoadedGraphRecreated",
     [](DeviceRebuildPicturesTest& t) {
       const int graph = t.Graph(t.File("ramp.bmp", 12, 10, Ramp));
       PutPicture(Bmp24(12, 10, Plaid), graph);
       return Scene{[=] { DrawGraph(0, 0, graph, FALSE); }, 12, 10, Plaid};
     }},
    {"DerivedGraphWithItsParentRecreated",
     [](DeviceRebuildPicturesTest& t) {
       const auto [parent, derived] = t.LoadedParentAndDerived();
       PutPicture(Bmp24(16, 8, Plaid), parent);
       return Scene{[parent = parent, derived = derived] {
                      DrawGraph(0, 0, derived, FALSE);
                      DrawGraph(0, 4, parent, FALSE);
                    },
                    16, 12, [](int x, int y) { return y < 4 ? x < 8 ? Plaid(x + 4, y + 2) : 0u : Plaid(x, y - 4); }};
     }},
    {"DerivedGraphWhoseParentWasRecreatedAndDeleted",
     [](DeviceRebuildPicturesTest& t) {
       const auto [parent, derived] = t.LoadedParentAndDerived();
       PutPicture(Bmp24(16, 8, Plaid), parent);
       EXPECT_EQ(DeleteGraph(parent), 0);
       return Scene{[derived = derived] { DrawGraph(0, 0, derived, FALSE); }, 8, 4,
                    [](int x, int y) { return Plaid(x + 4, y + 2); }};
     }},
    {"GraphDerivedFromALoadedGraphRecreated",
     [](DeviceRebuildPicturesTest& t) {
       // The parent shows its file around the derived graph's new picture.
       const auto [parent, derived] = t.LoadedParentAndDerived();
       PutPicture(Bmp24(8, 4, Plaid), derived);
       return Scene{
           [parent = parent] { DrawGraph(0, 0, parent, FALSE); }, 16, 8,
           [](int x, int y) { return x >= 4 && x < 12 && y >= 2 && y < 6 ? Plaid(x - 4, y - 2) : Ramp(x, y); }};
     }},
    {"GraphOfAnImageWithAlphaRecreatedWithoutAlpha",
     [](DeviceRebuildPicturesTest&) {
       // The image keeps its alpha picture (its left columns transparent)
       // when the graph derived from it takes a picture without one.
       const std::string bytes = Bmp24(16, 8, Ramp);
       const std::string alpha = Bmp24(16, 8, [](int x, int) { return x < 4 ? 0u : 0xFFFFFFu; });
       const int parent = CreateGraphFromMemImage(bytes.data(), static_cast<int>(bytes.size()), alpha.data(),
                                                  static_cast<int>(alpha.size()), 0, 0);
       EXPECT_GE(parent, 0);
       const int derived = DeriveGraph(4, 2, 8, 4, parent);
       EXPECT_GE(derived, 0);
       PutPicture(Bmp24(8, 4, Plaid), derived);
       return Scene{[parent] { DrawGraph(0, 0, parent, TRUE); }, 16, 8,
                    [](int x, int y) {
                      return x < 4 ? 0u : x < 12 && y >= 2 && y < 6 ? Plaid(x - 4, y - 2) : Ramp(x, y);
                    }};
     }},
    {"BlendGraphInUse",
     [](DeviceRebuildPicturesTest& t) {
       // The blend graph lets the graph through where its alpha reaches the
       // border: its right half, at full weight.
       const int graph = t.MakeGraph(16, 8, false, [](int x, int y) { return 0xFF000000u | Ramp(x, y); });
       const int blend = t.MakeGraph(16, 8, true, [](int x, int) { return x < 8 ? 0x00FFFFFFu : 0xFFFFFFFFu; });
       EXPECT_EQ(SetBlendGraph(blend, 128, 0), 0);
       return Scene{[=] { DrawGraph(0, 0, graph, FALSE); }, 16, 8,
                    [](int x, int y) { return x < 8 ? 0u : wqtest::AtFullBlendWeight(Ramp(x, y)); }};
     }},
};

TEST_P(DeviceRebuildPicturesTest, TheScreenShowsTheSamePicturesAfterALostDevice) {
  StartOn(true);
  const Scene scene = GetParam().make(*this);
  EXPECT_EQ(Differences(scene, FrameOf(scene.draw)), std::vector<std::string>{}) << "before the loss";
  WqControlLoseD3d9Devices();
  ASSERT_EQ(PresentScreen(), 0);  // the loss is noticed
  ASSERT_EQ(PresentScreen(), 0);  // and the device rebuilt
  ASSERT_EQ(Graphics().deviceLost, 0);
  ASSERT_EQ(IsDirect3DRendererInUse(), 1);
  EXPECT_EQ(Differences(scene, FrameOf(scene.draw)), std::vector<std::string>{}) << "after the rebuild";
}

INSTANTIATE_TEST_SUITE_P(Graphs, DeviceRebuildPicturesTest, ::testing::ValuesIn(kRows), RowName);

// Direct3D gone for good: the software screen takes over and shows the
// same pictures.
class LostForGoodPicturesTest : public DeviceRebuildPicturesTest {};

TEST_P(LostForGoodPicturesTest, TheSoftwareScreenShowsTheSamePictures) {
  StartOn(true);
  const Scene scene = GetParam().make(*this);
  EXPECT_EQ(Differences(scene, FrameOf(scene.draw)), std::vector<std::string>{}) << "before the loss";
  WqControlLoseD3d9Devices();
  WqControlSetD3d9CallFails("CreateDevice", true);
  ASSERT_EQ(PresentScreen(), 0);
  ASSERT_EQ(PresentScreen(), 0);
  ASSERT_EQ(IsDirect3DRendererInUse(), 0);
  EXPECT_EQ(Differences(scene, FrameOf(scene.draw)), std::vector<std::string>{}) << "on the software screen";
}

INSTANTIATE_TEST_SUITE_P(Graphs, LostForGoodPicturesTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
