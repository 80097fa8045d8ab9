// Movie files loaded as graphs, from disk and from an archive: the graph
// holds frame 0 at once, draws it, follows the clock at each draw, and
// deleting the graph closes the movie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/tracked_allocator.h"
#include "core/window/window_system_state.h"
#include "framework/media/movie_fixture.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "support/framework/log_order.h"
#include "support/wqa_archive_builder.h"

namespace {

using wqtest::MovieTest;
using wqtest::TestMovie;

// The frame number a 32-bit pixel block shows in its top-left 128 x 96.
int FrameIn(void* pixels, int pitch) {
  BaseImage view{};
  view.width = 128;
  view.height = 96;
  view.pitch = static_cast<std::uint32_t>(pitch);
  view.pixels = pixels;
  return wqtest::ShownFrameNumber(view);
}

class MovieGraphTest : public MovieTest {
 protected:
  // The frame the graph's texture holds: a render target, read back as
  // Direct3D reads one, through a system-memory copy.
  static int GraphFrame(int graph) {
    D_IDirect3DSurface9* level0 = FindGraphRecord(graph)->image->entries[0].surface;
    D_D3DSURFACE_DESC desc{};
    level0->GetDesc(&desc);
    D_IDirect3DSurface9* copy = nullptr;
    if (Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D_D3DPOOL_SYSTEMMEM, &copy,
                                              nullptr) != 0)
      return -2;
    D_D3DLOCKED_RECT locked{};
    int frame = -2;
    if (Device()->GetRenderTargetData(level0, copy) == 0 && copy->LockRect(&locked, nullptr, D_D3DLOCK_READONLY) == 0) {
      frame = FrameIn(locked.pBits, locked.Pitch);
      copy->UnlockRect();
    }
    copy->Release();
    return frame;
  }
  // The window's pixels after drawing the graph at the top left.
  static std::vector<std::uint32_t> DrawnPixels(int graph, int* width) {
    EXPECT_EQ(ClearDrawTarget(nullptr), 0);
    EXPECT_EQ(DrawGraph(0, 0, graph, 0), 0);
    EXPECT_EQ(PresentScreen(), 0);
    std::vector<std::uint32_t> pixels;
    int height = 0;
    EXPECT_TRUE(WqControlReadWindowPixels(GetMainWindow(), &pixels, width, &height));
    return pixels;
  }
  // The frame the window shows after drawing the graph at the top left.
  static int DrawnFrame(int graph) {
    int width = 0;
    std::vector<std::uint32_t> pixels = DrawnPixels(graph, &width);
    return FrameIn(pixels.data(), width * 4);
  }
};

// Pixels of the picture that a window (`width` pixels a row) shows at its
// top left with some channel more than `tolerance` off the picture's.
int PixelsOffPicture(const BaseImage& picture, const std::vector<std::uint32_t>& window, int width, int tolerance) {
  int off = 0;
  for (int row = 0; row < picture.height; ++row) {
    const auto* expected = static_cast<const std::uint8_t*>(picture.pixels) + row * picture.pitch;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t shown = window[static_cast<std::size_t>(row) * width + x];
      for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(static_cast<int>(shown >> (8 * channel) & 0xFF) - expected[4 * x + channel]) > tolerance) {
          ++off;
          break;
        }
      }
    }
  }
  return off;
}

// Formats the device refuses while it lives.
class RefusedFormats {
 public:
  explicit RefusedFormats(std::vector<D_D3DFORMAT> formats) : formats_(std::move(formats)) {
    for (D_D3DFORMAT format : formats_) WqControlSetD3d9FormatRefused(format, true);
  }
  ~RefusedFormats() {
    for (D_D3DFORMAT format : formats_) WqControlSetD3d9FormatRefused(format, false);
  }

 private:
  std::vector<D_D3DFORMAT> formats_;
};

TEST_F(MovieGraphTest, MovieGraphShowsFrameZeroThenFollowsTheClock) {
  const std::string bytes = wqtest::TestMovieBytes(TestMovie::kSilent);
  const auto key = "MOVIEKY";
  folder().WriteFile("disk/clip.ogv", bytes);
  const std::vector<std::uint8_t> archive =
      wqtest::BuildWqa({wqtest::WqaFile("clip.ogv", bytes)}, wqtest::WqaOptions(key));
  folder().WriteFile("packed.WQA", std::string(archive.begin(), archive.end()));
  SetArchiveKey(key);
  for (const char* place : {"disk", "packed"}) {
    const int blocks = GetTrackedBlockCount();
    const int graph = LoadGraph((folder().WindowsPath() + "\\" + place + "\\clip.ogv").c_str(), 0);
    ASSERT_GE(graph, 0) << place;
    const int movie = FindGraphRecord(graph)->movie;
    ASSERT_NE(GetMovieRecord(movie), nullptr);
    EXPECT_EQ(GraphFrame(graph), 0) << place;
    EXPECT_EQ(DrawnFrame(graph), 0) << place;
    Play(movie, 1);
    WqControlAdvanceVirtualClock(30 * 1000000 / 30 + 15000);
    EXPECT_EQ(DrawnFrame(graph), 30) << place;
    EXPECT_EQ(GraphFrame(graph), 30) << place;
    EXPECT_EQ(DeleteGraph(graph), 0);
    EXPECT_EQ(GetMovieRecord(movie), nullptr);
    // The archive stays open for later reads; a file from disk leaves nothing.
    if (std::strcmp(place, "disk") == 0) {
      EXPECT_EQ(GetTrackedBlockCount(), blocks);
    }
  }
}

// On the device a Theora graph takes its new frames through the first YUV
// surface the device makes, stretched onto its texture, and shows what the
// software path's RGB picture shows; without one it takes the picture.
TEST_F(MovieGraphTest, TheoraGraphOnTheDeviceTakesTheFirstYuvSurfaceItGets) {
  const struct {
    std::vector<D_D3DFORMAT> refused;
    char letters[4];
  } cases[] = {
      {{}, {'Y', 'V', '1', '2'}},
      {{D_D3DFMT_YV12}, {'Y', 'U', 'Y', '2'}},
      {{D_D3DFMT_YV12, D_D3DFMT_YUY2}, {'U', 'Y', 'V', 'Y'}},
      {{D_D3DFMT_YV12, D_D3DFMT_YUY2, D_D3DFMT_UYVY}, {0, 0, 0, 0}},
  };
  // A colourful movie, so that chroma read from the wrong place shows.
  const std::string path = wqtest::WindowsPathOf(wqtest::TestMoviePath(TestMovie::kLarge));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letters, 4));
    RefusedFormats refused(c.refused);
    const int graph = LoadGraph(path.c_str(), 0);
    ASSERT_GE(graph, 0);
    const int movie = FindGraphRecord(graph)->movie;
    TheoraContext* context = GetMovieRecord(movie)->theoraContext;
    EXPECT_EQ(std::memcmp(context->surfaceFormat, c.letters, 4), 0);
    Play(movie, 1);
    WqControlAdvanceVirtualClock(30 * 1000000 / 30 + 15000);
    int width = 0;
    const std::vector<std::uint32_t> window = DrawnPixels(graph, &width);
    ASSERT_EQ(GetTheoraCurrentFrame(context), 30);
    // Only the target of the graph's path was converted.
    const bool throughSurface = c.letters[0] != 0;
    EXPECT_EQ(context->surfaceConverted, throughSurface ? 1 : 0);
    EXPECT_EQ(context->imageConverted, throughSurface ? 0 : 1);
    ASSERT_EQ(ConvertTheoraFrame(context, 1, 0), throughSurface ? 1 : 0);
    EXPECT_EQ(PixelsOffPicture(context->frameImage, window, width, 3), 0);
    EXPECT_EQ(DeleteGraph(graph), 0);
  }
}

TEST_F(MovieGraphTest, AFrameWhoseSurfaceWillNotLockGoesThroughTheSurfaceMadeAgain) {
  const int graph = LoadGraph(wqtest::WindowsPathOf(wqtest::TestMoviePath(TestMovie::kSilent)).c_str(), 0);
  ASSERT_GE(graph, 0);
  const int movie = FindGraphRecord(graph)->movie;
  TheoraContext* context = GetMovieRecord(movie)->theoraContext;
  // Held locked here, the surface refuses the player's lock; the player
  // lets it go and makes another.
  D_IDirect3DSurface9* held = GetTheoraYV12Surface(context);
  ASSERT_NE(held, nullptr);
  held->AddRef();
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(held->LockRect(&locked, nullptr, 0), 0);
  Play(movie, 1);
  WqControlAdvanceVirtualClock(30 * 1000000 / 30 + 15000);
  EXPECT_EQ(DrawnFrame(graph), 30);
  EXPECT_NE(GetTheoraYV12Surface(context), held);
  EXPECT_EQ(context->imageConverted, 0);
  held->UnlockRect();
  held->Release();
  EXPECT_EQ(DeleteGraph(graph), 0);
}

TEST_F(MovieGraphTest, FileNoReaderNorPlayerTakesIsAFailedLoad) {
  folder().WriteFile("sound.ogg", wqtest::TestMovieBytes(TestMovie::kVorbisOnly));
  EXPECT_EQ(LoadGraph((folder().WindowsPath() + "\\sound.ogg").c_str(), 0), -1);
  wqtest::ExpectLogInOrder(ReadLog(), {"ムービーファイルオープン処理時にエラーが発生しました",
                                       "右記のグラフィックファイルのロードに失敗しました："});
}

}  // namespace
