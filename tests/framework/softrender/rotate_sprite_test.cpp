// Rotated draws of sprite-like 32-bit alpha sources against the reference
// model: a round picture wholly transparent outside, wholly opaque inside
// and soft at its rim, as the game's bullets and explosions are, so that
// runs of four pixels take every shortcut (none drawn, all stored, mixed).
// The cases cover mappings that keep rows (angle 0, mirrored, a half turn)
// at the scales the game uses, a box wider than the kernel keeps column
// tables for, turned mappings, clipped draw areas and centres off the
// destination. Every byte of the destination image is compared.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <random>
#include <string>

#include "blit_scene.h"
#include "graphics/render_state.h"
#include "reference_model.h"
#include "softrender/draw_state.h"
#include "softrender/rotate_blit.h"

namespace blit_test {
namespace {

struct SpriteCase {
  const char* name;
  int sourceSize;
  float angle;
  float scale;
  int turn;
  int transparent;
  std::uint32_t mode;
  bool clipped;  // a draw area cutting the sprite
  int x, y;      // the centre, in the 96 x 80 destination (off it too)
};

void PrintTo(const SpriteCase& sprite, std::ostream* out) { *out << sprite.name; }

constexpr float kPi = std::numbers::pi_v<float>;
constexpr SpriteCase kCases[] = {
    {"SmallBulletHalfSize", 32, 0.0f, 0.5f, 0, 1, 0, false, 40, 30},
    {"LargeBulletOneAndAHalf", 40, 0.0f, 1.5f, 0, 1, 0, false, 50, 40},
    {"Mirrored", 24, 0.0f, 1.0f, 1, 1, 0, false, 33, 21},
    {"NegativeScale", 24, 0.0f, -1.3f, 0, 1, 0, false, 47, 52},
    {"HalfTurn", 30, kPi, 1.0f, 0, 1, 0, false, 48, 40},
    {"ClippedByTheDrawArea", 40, 0.0f, 1.5f, 0, 1, 0, true, 20, 10},
    {"OffTheLeftAndTopEdges", 40, 0.0f, 2.0f, 0, 1, 0, false, -12, -9},
    {"WiderThanTheColumnTable", 20, 0.0f, 60.0f, 0, 1, 0, false, 48, 40},
    {"Turned", 40, 0.7f, 1.5f, 0, 1, 0, false, 48, 40},
    {"TurnedMirroredAndClipped", 32, -2.2f, 0.8f, 1, 1, 0, true, 60, 30},
    {"UnkeyedBlendsEveryPixel", 40, 0.0f, 1.5f, 0, 0, 0, false, 50, 40},
    {"AlphaBlendMode", 40, 0.0f, 1.5f, 0, 1, 1, false, 50, 40},
};

// Alpha 0 outside the circle, 255 well inside, a ramp of every value in
// between at the rim; colours vary by pixel.
void DrawRoundSprite(GuardedImage& sprite, int size, std::mt19937& random) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
      const int rim = size * size - (dx * dx + dy * dy);
      const std::uint32_t alpha = rim <= 0 ? 0 : rim >= 2 * size * size / 3 ? 255 : rim * 255 / (2 * size * size / 3);
      const std::uint32_t pixel = alpha << 24 | (random() & 0xFFFFFF);
      std::memcpy(sprite.Pixel(x, y), &pixel, 4);
    }
}

// Puts back the render state the draws change.
class RotateSprite : public testing::TestWithParam<SpriteCase> {
 protected:
  void TearDown() override {
    DrawTargetMemImg = savedTarget_;
    DrawArea = savedArea_;
    BlendMode = savedMode_;
    BlendParam = savedParam_;
    DrawBright = savedBright_;
  }

 private:
  MEMIMG* savedTarget_ = DrawTargetMemImg;
  RECT savedArea_ = DrawArea;
  std::uint32_t savedMode_ = BlendMode, savedParam_ = BlendParam, savedBright_ = DrawBright;
};

TEST_P(RotateSprite, MatchesTheReference) {
  const SpriteCase& sprite = GetParam();
  std::mt19937 random(0x5B17E);
  GuardedImage dst, src;
  dst.Create(96, 80, 2, kMemImgRgb32, 0, 0);
  src.Create(sprite.sourceSize, sprite.sourceSize, 2, kMemImgRgb32, 0, 1);
  FillRandom(dst, random);
  FillRandom(src, random);
  DrawRoundSprite(src, sprite.sourceSize, random);
  ResetDrawState(dst.View());
  BlendMode = sprite.mode;
  BlendParam = 200;
  if (sprite.clipped) DrawArea = RECT{13, 7, 71, 55};

  const std::vector<std::uint8_t> before = dst.Bytes();
  MemImgRotateBlit(dst.View(), src.View(), sprite.x, sprite.y, sprite.angle, sprite.scale, sprite.transparent,
                   sprite.turn, nullptr);
  const std::vector<std::uint8_t> got = dst.Bytes();
  dst.SetBytes(before);
  reference::RotateBlit(dst.View(), src.View(), sprite.x, sprite.y, sprite.angle, sprite.scale, sprite.transparent,
                        sprite.turn, nullptr);
  EXPECT_NE(got, before) << "the sprite drew nothing";
  EXPECT_EQ(FirstDifference(got, dst.Bytes(), before, dst.Data()->pitch), "");
}

INSTANTIATE_TEST_SUITE_P(Sprites, RotateSprite, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace blit_test
