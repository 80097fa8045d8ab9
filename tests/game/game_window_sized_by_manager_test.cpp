// The real game under a window manager that sizes its window itself (a
// tiling manager, or a maximize that disregards the window's fixed size):
// the game asks for its own size back, the manager refuses, and the title
// still shows whole from the window's top-left, black beyond it, on the
// display itself, on both renderers: at the size the manager showed the
// window with (through the game's own screen-mode change at start-up), and
// after each later resize.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/frame_checksum.h"
#include "game/game_data_tree.h"
#include "game/game_process.h"
#include "game/in_process_game.h"
#include "support/extra_x_display.h"
#include "support/other_x_client.h"
#include "support/sizing_window_manager.h"
#include "support/wait_until.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;
using gametest::GameRunSettings;

constexpr int kPictureWidth = 882;
constexpr int kPictureHeight = 820;
constexpr int kTitleFrame = 30;

struct ManagedSize {
  const char* name;
  int width;
  int height;
};

// The first is the size the manager shows the window with.
const ManagedSize kManagedSizes[] = {{"maximized on a 1024 x 768 screen", 1024, 729},
                                     {"shorter", kPictureWidth, 700},
                                     {"taller", kPictureWidth, 985},
                                     {"wider", 1100, kPictureHeight}};

// The title as presented: 0x00RRGGBB, rows top-down.
std::vector<std::uint32_t> TitlePicture(const GameDataTree& tree) {
  const auto rgb = gametest::FramePixels(gametest::CapturedFrame(tree, kTitleFrame), kPictureWidth, kPictureHeight);
  std::vector<std::uint32_t> picture;
  if (!rgb) return picture;
  for (std::size_t at = 0; at + 2 < rgb->size(); at += 3)
    picture.push_back(std::uint32_t{(*rgb)[at]} << 16 | std::uint32_t{(*rgb)[at + 1]} << 8 | (*rgb)[at + 2]);
  return picture;
}

bool RowsAlike(const std::vector<std::uint32_t>& shown, int shownRow, int width,
               const std::vector<std::uint32_t>& picture, int pictureRow) {
  for (int x = 0; x < std::min(width, kPictureWidth); ++x) {
    if (shown[static_cast<std::size_t>(shownRow) * width + x] !=
        picture[static_cast<std::size_t>(pictureRow) * kPictureWidth + x])
      return false;
  }
  return true;
}

// Empty when the window shows the picture at its top-left and black beyond
// it, else what is wrong: where its top row comes from, or the first pixel
// that differs.
std::string TopLeftMismatch(const std::vector<std::uint32_t>& shown, int width, int height,
                            const std::vector<std::uint32_t>& picture, const ManagedSize& want) {
  if (width != want.width || height != want.height)
    return "size " + std::to_string(width) + " x " + std::to_string(height);
  if (!RowsAlike(shown, 0, width, picture, 0)) {
    for (int row = 1; row < kPictureHeight; ++row) {
      if (RowsAlike(shown, 0, width, picture, row)) return "the top row shows the picture's row " + std::to_string(row);
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inPicture = x < kPictureWidth && y < kPictureHeight;
      const std::uint32_t expected = inPicture ? picture[static_cast<std::size_t>(y) * kPictureWidth + x] : 0;
      const std::uint32_t seen = shown[static_cast<std::size_t>(y) * width + x];
      if (seen != expected) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(seen) + ", not " +
               std::to_string(expected);
      }
    }
  }
  return {};
}

struct Renderer {
  const char* name;
  bool software;
};

class GameWindowSizedByManager : public testing::TestWithParam<Renderer> {};

TEST_P(GameWindowSizedByManager, ThePictureStaysWholeAtTheTopLeft) {
  // A display of its own, where the test stands as the window manager.
  wqtest::ExtraXDisplay server;
  ASSERT_FALSE(server.name().empty()) << "no X server started";
  wqtest::SizingWindowManager manager(server.name(), kManagedSizes[0].width, kManagedSizes[0].height);
  ASSERT_TRUE(manager.managing());
  GameDataTree tree(DataSource::kPlainFiles);
  GameRunSettings settings{.captureFrames = std::to_string(kTitleFrame),
                           .softwareRenderer = GetParam().software,
                           .ownLockFolder = true,
                           .environment = {"DISPLAY=" + server.name()}};
  const pid_t game = gametest::StartGame(tree, settings);
  ASSERT_GT(game, 0);
  std::vector<std::uint32_t> title;
  ASSERT_TRUE(wqtest::WaitUntil(
                  [&] {
                    title = TitlePicture(tree);
                    return !title.empty() || !gametest::GameRunning(game);
                  },
                  std::chrono::seconds(120)) &&
              !title.empty())
      << "the game never presented its title";
  const std::uint64_t window = manager.FirstShownWindow();
  ASSERT_NE(window, 0u);
  wqtest::OtherClientView view(window, server.name());
  ASSERT_TRUE(view.usable()) << "no X display that keeps a window's contents";

  for (const ManagedSize& size : kManagedSizes) {
    manager.Resize(size.width, size.height);
    std::string mismatch;
    EXPECT_TRUE(wqtest::WaitUntil([&] {
      int width = 0;
      int height = 0;
      const std::vector<std::uint32_t> shown = view.Read(&width, &height);
      mismatch = TopLeftMismatch(shown, width, height, title, size);
      return mismatch.empty();
    })) << size.name
        << ": " << mismatch;
  }
  kill(game, SIGTERM);
  EXPECT_EQ(gametest::WaitForGame(game, std::chrono::seconds(120)), 0);
}

const Renderer kRenderers[] = {{"Device", false}, {"SoftwareScreen", true}};

INSTANTIATE_TEST_SUITE_P(Renderers, GameWindowSizedByManager, testing::ValuesIn(kRenderers),
                         [](const testing::TestParamInfo<Renderer>& info) { return info.param.name; });

}  // namespace
