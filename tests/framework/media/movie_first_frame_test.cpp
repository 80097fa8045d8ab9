// A movie loaded as a graph shows its first frame from the first draw on,
// on the device and on the software screen alike, whichever player opens
// it: the window shows the movie's own pixels where the graph is drawn, and
// they stay the first frame's until something runs the movie.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "WqLib.h"
#include "framework/media/test_movies.h"
#include "graphics/graph_record.h"
#include "graphics/screen/graphics_start.h"
#include "media/movie_record.h"
#include "platform/control/control.h"
#include "support/framework/startup_test_support.h"
#include "support/wait_until.h"

namespace {

using wqtest::TestMovie;

constexpr int kMovieWidth = 128;
constexpr int kMovieHeight = 96;
// The most a channel may move through YUV and back.
constexpr int kColorTolerance = 4;

struct Renderer {
  const char* name;
  int hardware;
};

void PrintTo(const Renderer& renderer, std::ostream* out) { *out << renderer.name; }

class MovieFirstFrameTest : public wqtest::LibraryTest, public testing::WithParamInterface<Renderer> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(SetUseHardwareRenderer(GetParam().hardware), 0);
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(SelectDrawTarget(-2), 0);
    ASSERT_EQ(SetScreenMode(882, 820, 32, 60), 0);
    ASSERT_EQ(IsDirect3DRendererInUse(), GetParam().hardware) << "the renderer asked for draws";
  }
  void TearDown() override {
    LibraryTest::TearDown();
    SetUseHardwareRenderer(1);
  }
  static int LoadMovieGraph(TestMovie movie) {
    return LoadGraph(wqtest::WindowsPathOf(wqtest::TestMoviePath(movie)).c_str(), 0);
  }
  // The window (0x00RRGGBB) after drawing the graph at the top left on black.
  std::vector<std::uint32_t> Drawn(int graph, int* width) const {
    EXPECT_EQ(ClearDrawTarget(nullptr), 0);
    EXPECT_EQ(DrawGraph(0, 0, graph, 0), 0);
    EXPECT_EQ(PresentScreen(), 0);
    int height = 0;
    return ReadWindow(width, &height);
  }
  // The frame number (see test_movies.h) the drawn graph shows.
  int DrawnFrame(int graph) const {
    int width = 0;
    std::vector<std::uint32_t> window = Drawn(graph, &width);
    BaseImage view{};
    view.width = kMovieWidth;
    view.height = kMovieHeight;
    view.pitch = static_cast<std::uint32_t>(width) * 4;
    view.pixels = window.data();
    return wqtest::ShownFrameNumber(view);
  }
};

// Pixels of the movie's area with a channel more than the tolerance off
// the colour.
int PixelsOffColor(const std::vector<std::uint32_t>& window, int width, std::uint32_t color) {
  int off = 0;
  for (int y = 0; y < kMovieHeight; ++y) {
    for (int x = 0; x < kMovieWidth; ++x) {
      const std::uint32_t shown = window[static_cast<std::size_t>(y) * width + x];
      for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>(shown >> shift & 0xFF) - static_cast<int>(color >> shift & 0xFF)) >
            kColorTolerance) {
          ++off;
          break;
        }
      }
    }
  }
  return off;
}

TEST_P(MovieFirstFrameTest, AMovieOfOneColourShowsItFromItsLoad) {
  const struct {
    const char* what;
    TestMovie movie;
  } movies[] = {{"Theora", TestMovie::kSolidTheora}, {"MPEG-4 through the graph", TestMovie::kSolidMpeg4}};
  for (const auto& [what, movie] : movies) {
    SCOPED_TRACE(what);
    const int graph = LoadMovieGraph(movie);
    ASSERT_GE(graph, 0) << ReadLog();
    int width = 0;
    const std::vector<std::uint32_t> window = Drawn(graph, &width);
    ASSERT_GT(width, kMovieWidth);
    EXPECT_EQ(PixelsOffColor(window, width, wqtest::kSolidMovieColor), 0) << "top left: " << std::hex << window[0];
    EXPECT_EQ(window[kMovieWidth] & 0xFFFFFF, 0u) << "only the graph's area is drawn";
    EXPECT_EQ(DeleteGraph(graph), 0);
  }
}

// Opened paused, the graph's movie holds the first frame however long
// nothing runs it; once run, it moves on.
TEST_P(MovieFirstFrameTest, AGraphsMovieStaysAtItsFirstFrameUntilItRuns) {
  const int graph = LoadMovieGraph(TestMovie::kMpeg4);
  ASSERT_GE(graph, 0) << ReadLog();
  EXPECT_EQ(DrawnFrame(graph), 0);
  WqControlAdvanceVirtualClock(1000000);
  EXPECT_EQ(DrawnFrame(graph), 0) << "nothing ran the movie";
  MovieRecord* record = GetMovieRecord(FindGraphRecord(graph)->movie);
  EXPECT_EQ(record->paused, 1);
  record->playing = 1;
  ResumeAllMovies();
  EXPECT_TRUE(wqtest::WaitUntil([&] {
    WqControlAdvanceVirtualClock(40000);
    return DrawnFrame(graph) > 0;
  }));
  EXPECT_EQ(DeleteGraph(graph), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, MovieFirstFrameTest,
                         testing::Values(Renderer{"Device", 1}, Renderer{"SoftwareScreen", 0}),
                         [](const testing::TestParamInfo<Renderer>& info) { return std::string(info.param.name); });

}  // namespace
