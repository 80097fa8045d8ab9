// Every pool and kind of the bullet drawing: which picture, how large and
// how turned, and the colour and fill of the dots, each read back from a
// frame that shows that one record on the software screen. The pictures
// are the test's own, a colour each with a white mark on the right edge,
// so that the mark's place tells the scale and the turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/bullet_pools.h"
#include "common/game_state.h"
#include "platform/windows.h"
#include "started_battle_fixture.h"

namespace {

// The test's pictures are 20 pixels square; a record drawn at scale 0.5 covers some 10 by 10
// pixels.
constexpr int kSide = 20;
// The mark fills columns 16 to 19 of rows 5 to 14, so its middle is (18, 10) and the picture's is
// (10, 10): 8 to the right, level with the centre.
constexpr double kMarkOffset = 8.0;  // the mark's middle, right of the picture's
constexpr std::uint32_t kMark = 0xFFFFFF;
constexpr double kX = 400, kY = 400;
constexpr double kAngle = 0.9;

// Points at the game's own handle variable, so that swapping `*graph` makes the drawing code use
// the test's picture.
struct Picture {
  int* graph;
  std::uint32_t colour;
};

// Magic circles draw the handle held in their kind, so the circle case stores this handle there.
int magicCircleGraph;

// Each colour differs from the others and from the mark, so the colour of a pixel tells which
// picture was drawn.
const Picture kPictures[] = {
    {&shotGraph, 0x2040E0},        {&smallBulletGraph, 0xE02040}, {&largeBulletGraph, 0x40E020},
    {&roundBulletGraph, 0xE0E020}, {&longBulletGraph, 0x20E0E0},  {&needleBulletGraph, 0xE020E0},
    {&blueStarGraph, 0x8080FF},    {&orangeStarGraph, 0xFF8000},  {&greenStarGraph, 0x00FF80},
    {&magicCircleGraph, 0x808080},
};

struct PictureCase {
  const char* name;
  BulletRecord* pool;
  int kind;
  const int* graph;
  double scale;
  // Zero means the picture stands as made, with the mark pointing right.
  double angle;  // on the screen, clockwise
};

class BulletDrawTable : public StartedBattleTest {
 protected:
  void SetUp() override {
    // The game's handles are saved before any is replaced; TearDown puts them back only after the
    // base has torn down.
    for (std::size_t i = 0; i < std::size(kPictures); ++i) saved_[i] = *kPictures[i].graph;
    hardwareRenderer_ = 0;
    StartedBattleTest::SetUp();
    ASSERT_EQ(SelectDrawTarget(-2), 0);
    // The width here must match kFrameWidth, which FrameOf uses to index rows.
    ASSERT_EQ(SetScreenMode(882, 820, 32, 60), 0);
    // The pictures are made only after the screen mode is set.
    for (const Picture& picture : kPictures) *picture.graph = MakePicture(picture.colour);
  }
  void TearDown() override {
    StartedBattleTest::TearDown();
    for (std::size_t i = 0; i < std::size(kPictures); ++i) *kPictures[i].graph = saved_[i];
  }

  static int MakePicture(std::uint32_t colour) {
    BaseImage image{};
    EXPECT_EQ(CreateXrgbBaseImage(kSide, kSide, &image), 0);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // Alpha is 255 everywhere, so every pixel of the picture shows at full strength.
        const std::uint32_t p = x >= 16 && y >= 5 && y < 15 ? kMark : colour;
        SetBaseImagePixel(&image, x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, 255);
      }
    const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
    ReleaseBaseImage(&image);
    EXPECT_GE(graph, 0);
    return graph;
  }

  // The frame with only this record drawn.
  static std::vector<std::uint32_t> FrameOf(BulletRecord* pool, int kind) {
    // Clears every pool, including what the previous case left, but keeps the picture handles, so
    // only `pool[0]` is drawn.
    ResetBattleState();
    pool[0] = {.kind = kind, .x = kX, .y = kY, .angle = kAngle, .active = 1};
    ClearDrawTarget(nullptr);
    DrawShotsAndBullets();
    EXPECT_EQ(PresentScreen(), 0);
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(WqControlReadWindowPixels(GetActiveWindow(), &pixels, &width, &height));
    EXPECT_EQ(width, kFrameWidth);
    return pixels;
  }

  static constexpr int kFrameWidth = 882;
  int saved_[std::size(kPictures)] = {};
};

std::uint32_t ColourOf(const int* graph) {
  for (const Picture& picture : kPictures)
    if (picture.graph == graph) return picture.colour;
  // Zero means no picture in the table matches, the same value as the cleared background.
  return 0;
}

TEST_F(BulletDrawTable, EachKindDrawsItsPictureAtItsScaleAndTurn) {
  // This is the game's pi over two; long and needle bullets are expected to turn by their angle
  // less a quarter-turn.
  constexpr double kUpright = 1.570795;
  const PictureCase cases[] = {
      {"main shot", playerShots, 0, &shotGraph, 0.5, 0},
      {"side shot", sideShots, 0, &shotGraph, 0.5, 0},
      {"A1", enemyBulletsA, 1, &smallBulletGraph, 0.5, 0},
      {"A2", enemyBulletsA, 2, &blueStarGraph, 0.7, kAngle},
      {"A3", enemyBulletsA, 3, &orangeStarGraph, 0.7, kAngle},
      {"A4", enemyBulletsA, 4, &greenStarGraph, 0.7, kAngle},
      {"A5", enemyBulletsA, 5, &greenStarGraph, 0.7, kAngle},
      {"B0", enemyBulletsB, 0, &largeBulletGraph, 1.5, 0},
      {"B1", enemyBulletsB, 1, &largeBulletGraph, 1.0, 0},
      {"C0", enemyBulletsC, 0, &smallBulletGraph, 0.5, 0},
      {"C1", enemyBulletsC, 1, &roundBulletGraph, 1.0, 0},
      {"C2", enemyBulletsC, 2, &needleBulletGraph, 0.6, kAngle - kUpright},
      {"D0", enemyBulletsD, 0, &roundBulletGraph, 0.5, 0},
      {"D1", enemyBulletsD, 1, &longBulletGraph, 1.0, kAngle - kUpright},
      {"D2", enemyBulletsD, 2, &needleBulletGraph, 0.6, kAngle - kUpright},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> frame = FrameOf(c.pool, c.kind);
    const std::uint32_t colour = ColourOf(c.graph);
    int body = 0, mark = 0, other = 0;
    double markX = 0, markY = 0;
    // This 100-pixel window around (400, 400) holds the largest case, a 30-pixel picture at scale
    // 1.5.
    for (int y = 350; y < 450; ++y)
      for (int x = 350; x < 450; ++x) {
        const std::uint32_t p = frame[static_cast<std::size_t>(y) * kFrameWidth + x];
        if (p == colour) {
          ++body;
        } else if (p == kMark) {
          ++mark;
          // The sums use pixel centres relative to the record's place; dividing by the count gives
          // the mark's middle.
          markX += x + 0.5 - kX;
          markY += y + 0.5 - kY;
        } else if (p != 0) {
          // Any lit pixel that is neither the expected colour nor the mark fails the case: another
          // picture, or a blended edge.
          ++other;
        }
      }
    EXPECT_EQ(other, 0);
    ASSERT_GT(mark, 0);
    // For example, scale 0.7 gives 14 by 14 = 196 pixels, with a tolerance of 196 × 0.15 + 4 ≈ 33.
    const double area = kSide * c.scale * kSide * c.scale;
    EXPECT_NEAR(body + mark, area, area * 0.15 + 4);
    markX /= mark;
    markY /= mark;
    // The mark is a few pixels across: its middle is known to a pixel or so.
    EXPECT_NEAR(std::hypot(markX, markY), kMarkOffset * c.scale, 1.5);
    // remainder folds the difference into [-pi, pi], so a turn just across the seam still counts
    // as near zero; screen y grows downward, so a positive angle is clockwise.
    EXPECT_NEAR(std::remainder(std::atan2(markY, markX) - c.angle, 2 * kPi), 0.0, 0.3);
  }
}

TEST_F(BulletDrawTable, MagicCirclesDrawTheirKindAsThePictureTurnedOneStepFurther) {
  magicCircles[0] = {.kind = magicCircleGraph, .x = kX, .y = kY, .angle = kAngle, .active = 1};
  ClearDrawTarget(nullptr);
  DrawShotsAndBullets();
  // Drawing adds 0.0314159 to the circle's angle before the circle is shown, so the mark points at
  // the new angle.
  EXPECT_EQ(magicCircles[0].angle, kAngle + 0.0314159);
  ASSERT_EQ(PresentScreen(), 0);
  std::vector<std::uint32_t> frame;
  int width = 0, height = 0;
  ASSERT_TRUE(WqControlReadWindowPixels(GetActiveWindow(), &frame, &width, &height));
  int body = 0;
  double markX = 0, markY = 0;
  int mark = 0;
  for (int y = 370; y < 430; ++y)
    for (int x = 370; x < 430; ++x) {
      const std::uint32_t p = frame[static_cast<std::size_t>(y) * width + x];
      body += p == 0x808080u ? 1 : 0;
      if (p == kMark) {
        ++mark;
        markX += x + 0.5 - kX;
        markY += y + 0.5 - kY;
      }
    }
  // At scale 1 the picture covers 400 pixels; 60 allows for pixels lost or gained at the edges of
  // the turned picture.
  EXPECT_NEAR(body + mark, kSide * kSide, 60);
  ASSERT_GT(mark, 0);
  EXPECT_NEAR(std::atan2(markY / mark, markX / mark), kAngle + 0.0314159, 0.15);
}

TEST_F(BulletDrawTable, PoolADotsAreADarkRingForKindZeroAndARedDiscOtherwise) {
  struct DotCase {
    int kind;
    std::uint32_t colour;
    bool filled;
  } cases[] = {{0, 0x640000, false}, {6, 0xFF0000, true}, {-1, 0xFF0000, true}};
  for (const DotCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::vector<std::uint32_t> frame = FrameOf(enemyBulletsA, c.kind);
    int lit = 0;
    for (int y = 390; y < 411; ++y)
      for (int x = 390; x < 411; ++x) {
        const std::uint32_t p = frame[static_cast<std::size_t>(y) * kFrameWidth + x];
        // Every lit pixel in the 21-pixel window must be the dot colour, so no picture is drawn
        // there for these kinds.
        if (p == 0) continue;
        ASSERT_EQ(p, c.colour) << x << "," << y;
        ++lit;
      }
    // Only a disc lights its centre pixel; a ring leaves it dark.
    EXPECT_EQ(frame[static_cast<std::size_t>(400) * kFrameWidth + 400], c.filled ? c.colour : 0u);
    // A ring of radius 5 is some thirty pixels, a disc some eighty.
    if (c.filled) {
      EXPECT_GT(lit, 60);
    } else {
      EXPECT_GT(lit, 20);
      EXPECT_LT(lit, 50);
    }
  }
}

}  // namespace
