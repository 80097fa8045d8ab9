// The two renderers draw the same frames alike: every generated scene is
// drawn on the device and on the software screen and compared pixel by
// pixel, a one-pixel shift forgiven. Where
// the renderers' own rules make them differ, a named leeway says which
// rule; any other difference fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/draw/renderer_differences.h"
#include "framework/graphics/draw/renderer_scenes.h"
#include "framework/graphics/draw_fixture.h"
#include "framework/graphics/png_file.h"
#include "support/extra_x_display.h"

namespace {

using wqtest::kCellHeight;
using wqtest::kCellsAcross;
using wqtest::kCellsDown;
using wqtest::kCellWidth;
using wqtest::Leeway;
using wqtest::Scene;
using wqtest::TextCover;

constexpr int kCellsPerFrame = kCellsAcross * kCellsDown;

int CellLeft(std::size_t index) { return static_cast<int>(index % kCellsPerFrame % kCellsAcross) * kCellWidth; }
int CellTop(std::size_t index) { return static_cast<int>(index % kCellsPerFrame / kCellsAcross) * kCellHeight; }

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  }
  return most;
}

// Distance from (x, y) to the segment from a to b.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The cover of the anti-aliased edged text at each pixel of a cell.
using CellCover = std::vector<TextCover>;

TextCover CoverAt(const CellCover& cover, int x, int y) { return cover[static_cast<std::size_t>(y) * kCellWidth + x]; }

// Whether a pixel of the cell (cell coordinates) lies where the leeway
// lets the renderers differ.
bool Ignored(const Scene& s, const Leeway& l, const CellCover& cover, int x, int y) {
  if (l.ignoreTextLayers && CoverAt(cover, x, y) == TextCover::kPartialGlyphOverEdge) return true;
  if (l.ignoreCircleEdges) {
    const int dx = std::abs(x - 20), dy = std::abs(y - 20);
    if (dx == 9 || dy == 9 || dx <= 1 || dy <= 1) return true;
  }
  if (l.ignoreQuadDiagonal) {
    // The four-corner draws' triangles share the edge from the top-right
    // to the bottom-left corner.
    if (s.draw == wqtest::DrawKind::kQuadParallelogram) return SegmentDistance(x, y, 26, 10, 10, 26) < 1.6;
    if (s.draw == wqtest::DrawKind::kQuadTrapezoid) return SegmentDistance(x, y, 26, 6, 2, 30) < 1.6;
    // A mirrored quarter turn's: from the turned image's top-right corner.
    const double halfW = (s.oddSize ? 9 : 8) / 2.0, halfH = (s.oddSize ? 13 : 12) / 2.0;
    return SegmentDistance(x, y, 20 + halfW, 20 - halfH, 20 - halfW, 20 + halfH) < 1.6;
  }
  return false;
}

// How far the pixel is from the nearest match on the other frame.
int Mismatch(const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& to, int x, int y, int reach) {
  int best = 256;
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= wqtest::kFrameWidth || ty >= wqtest::kFrameHeight) continue;
      best = std::min(best, ChannelDistance(wqtest::At(from, x, y), wqtest::At(to, tx, ty)));
    }
  }
  return best;
}

struct CellResult {
  int differing = 0;  // pixels beyond the tolerance
  int worst = 0;      // the largest distance to a match
  int firstX = -1, firstY = -1;
};

CellResult CompareCell(const Scene& s, const Leeway& l, const CellCover& cover,
                       const std::vector<std::uint32_t>& device, const std::vector<std::uint32_t>& software, int left,
                       int top) {
  CellResult r;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (Ignored(s, l, cover, x, y)) continue;
      const int off = std::max(Mismatch(device, software, left + x, top + y, l.reach),
                               Mismatch(software, device, left + x, top + y, l.reach));
      const TextCover at = CoverAt(cover, x, y);
      const bool edge = at == TextCover::kEdge || at == TextCover::kPartialGlyphOverEdge;
      if (off <= l.tolerance + (edge ? l.edgeCoverTolerance : 0)) continue;
      if (l.outlineMayDiffer && (wqtest::At(device, left + x, top + y) == wqtest::CellBackground(x, y) ||
                                 wqtest::At(software, left + x, top + y) == wqtest::CellBackground(x, y)))
        continue;
      if (r.differing++ == 0) r.firstX = x, r.firstY = y;
      r.worst = std::max(r.worst, off);
    }
  }
  return r;
}

// With WQ_DRAW_REVIEW_DIR set, each frame is written there as PNG.
void WriteForReview(bool device, std::size_t frame, const std::vector<std::uint32_t>& pixels) {
  const char* folder = std::getenv("WQ_DRAW_REVIEW_DIR");
  if (folder == nullptr) return;
  std::ofstream(
      std::string(folder) + "/comparison_" + std::to_string(frame) + (device ? "_device.png" : "_software.png"),
      std::ios::binary)
      << wqtest::EncodePng(pixels, wqtest::kFrameWidth, wqtest::kFrameHeight, false);
}

// On screens of 32 and of 16 colour bits, each case in a process of its
// own: a process keeps the display it first opened.
class RendererComparisonFreshProcessTest : public wqtest::DrawTest, public ::testing::WithParamInterface<int> {
 protected:
  // The frames of every scene drawn on one renderer; with `cover`, also
  // the cover of the anti-aliased edged text in a cell.
  std::vector<std::vector<std::uint32_t>> Render(bool device, const std::vector<Scene>& scenes,
                                                 CellCover* cover = nullptr) {
    StartOn(device, GetParam());
    std::vector<std::vector<std::uint32_t>> frames;
    if (HasFatalFailure()) return frames;
    const wqtest::SceneGraphs graphs = wqtest::MakeSceneGraphs();
    for (std::size_t first = 0; first < scenes.size(); first += kCellsPerFrame) {
      ClearDrawTarget(nullptr);
      for (std::size_t i = first; i < std::min(scenes.size(), first + kCellsPerFrame); ++i) {
        wqtest::DrawScene(scenes[i], graphs, CellLeft(i), CellTop(i));
      }
      SetDrawArea(0, 0, wqtest::kFrameWidth, wqtest::kFrameHeight);
      frames.push_back(Frame());
      WriteForReview(device, frames.size() - 1, frames.back());
    }
    if (cover != nullptr) {
      const auto reference = FrameOf([&] { wqtest::DrawTextCoverReference(graphs, 0, 0); });
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) cover->push_back(wqtest::CoverOf(wqtest::At(reference, x, y)));
    }
    EndLibrary();
    return frames;
  }
};

TEST_P(RendererComparisonFreshProcessTest, BothRenderersDrawEverySceneAlike) {
  // A windowed device draws in the desktop's colour depth: a 16-bit screen
  // needs a desktop of 16-bit colour.
  std::optional<wqtest::ExtraXDisplay> desktop;
  if (GetParam() == 16) {
    desktop.emplace(wqtest::ExtraXDisplayOptions{.depth = 16});
    ASSERT_FALSE(desktop->name().empty());
    setenv("DISPLAY", desktop->name().c_str(), 1);
  }
  const std::vector<Scene> scenes = wqtest::GenerateScenes();
  const auto device = Render(true, scenes);
  CellCover cover;
  const auto software = Render(false, scenes, &cover);
  ASSERT_EQ(device.size(), software.size());
  ASSERT_FALSE(device.empty());

  std::vector<std::string> failures;
  int compared = 0;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const Scene& s = scenes[i];
    const Leeway leeway = wqtest::LeewayOf(s, GetParam());
    if (!leeway.compared) continue;
    const std::size_t frame = i / kCellsPerFrame;
    const CellResult r = CompareCell(s, leeway, cover, device[frame], software[frame], CellLeft(i), CellTop(i));
    ++compared;
    if (r.differing == 0) continue;
    std::ostringstream line;
    line << wqtest::Describe(s) << ": " << r.differing << " pixels up to " << r.worst << " off, first at (" << r.firstX
         << ", " << r.firstY << ") of the cell at (" << CellLeft(i) << ", " << CellTop(i) << ") of frame " << frame;
    for (const std::string& rule : leeway.rules) line << "; allowed: " << rule;
    failures.push_back(line.str());
  }
  std::printf("%zu scenes, %d compared, %zu differ\n", scenes.size(), compared, failures.size());
  for (std::size_t i = 0; i < std::min<std::size_t>(failures.size(), 400); ++i) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ColourBits, RendererComparisonFreshProcessTest, ::testing::Values(32, 16),
                         [](const ::testing::TestParamInfo<int>& info) { return "Bits" + std::to_string(info.param); });

}  // namespace
