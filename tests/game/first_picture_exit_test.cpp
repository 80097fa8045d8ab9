// The start-up benchmark's signal: with WQ_EXIT_AT_FIRST_PICTURE set, the
// game ends right after presenting its first title frame, and not at any of
// the cleared frames before it (the device's first presents, the frame
// loop's first empty passes, repaints).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/frame_checksum.h"
#include "game/game_data_tree.h"
#include "game/game_process.h"
#include "game/in_process_game.h"

namespace {

using gametest::DataSource;
using gametest::GameDataTree;

constexpr std::uint64_t kTitleChecksum = 7687561828485529475ull;
constexpr int kFramesWatched = 60;

class FirstPictureExit : public testing::TestWithParam<bool> {};

TEST_P(FirstPictureExit, EndsTheGameAtItsFirstTitleFrame) {
  GameDataTree tree(DataSource::kPlainFiles);
  std::string frames;
  for (int frame = 1; frame <= kFramesWatched; ++frame) frames += (frame == 1 ? "" : ",") + std::to_string(frame);
  const int status = gametest::RunGame(tree, {.captureFrames = frames,
                                              .virtualClock = GetParam(),
                                              .ownLockFolder = true,
                                              .environment = {"WQ_EXIT_AT_FIRST_PICTURE=1"},
                                              .captureStderr = true});
  EXPECT_EQ(status, 0);
  EXPECT_NE(gametest::ReadStderr(tree).find("first picture presented\n"), std::string::npos);

  int last = 0;
  while (last < kFramesWatched && std::filesystem::exists(gametest::CapturedFrame(tree, last + 1))) ++last;
  ASSERT_GT(last, 1) << "the game presented no frame before its first picture";
  ASSERT_LT(last, kFramesWatched) << "the game did not end within the frames watched";
  EXPECT_EQ(gametest::FrameChecksum(gametest::CapturedFrame(tree, last), 882, 820), kTitleChecksum);
  EXPECT_NE(gametest::FrameChecksum(gametest::CapturedFrame(tree, last - 1), 882, 820), kTitleChecksum);
}

INSTANTIATE_TEST_SUITE_P(BothClocks, FirstPictureExit, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "VirtualClock" : "RealClock";
});

}  // namespace
