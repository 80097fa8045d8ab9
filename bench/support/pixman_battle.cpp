/*
 * Draws the heaviest battle frame with pixman for comparison with the game: Create builds
 * PixmanBattleFrame, whose Load checks the window, converts each game picture into a premultiplied
 * PeerPicture (and each explosion cell into its own), sets up the battle state, takes its sprite
 * list and lays out the two text lines. DrawFrame then clears the screen buffer, composites the
 * sprites in list order, then the text, and presents the buffer to the window.
 */
#include "support/pixman_battle.h"

#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <WqLib.h>

#include "battle/bullet_pools.h"
#include "common/game_state.h"
#include "support/heaviest_battle.h"
#include "support/peer_text.h"
#include "support/peer_window.h"

namespace wqbench {

namespace {

// A picture of the game's data as a premultiplied pixman image.
class PeerPicture {
 public:
  // Takes the columns left..left + width - 1 of the image, so one strip can yield several
  // pictures.
  PeerPicture(const BaseImage& image, int left, int width) : width_(width), height_(image.height) {
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint32_t argb = GetBaseImagePixelArgb(&image, left + x, y), alpha = argb >> 24;
        // Premultiplies with rounding: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto premultiplied = [&](int shift) { return ((argb >> shift & 0xFF) * alpha + 127) / 255 << shift; };
        pixels_[static_cast<std::size_t>(y) * width_ + x] =
            alpha << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0);
      }
    }
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
    // Nearest filtering for scaled and turned drawing.
    pixman_image_set_filter(image_, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  PeerPicture(const PeerPicture&) = delete;
  PeerPicture& operator=(const PeerPicture&) = delete;
  ~PeerPicture() { pixman_image_unref(image_); }

  // Composites the picture over `screen`, as the sprite places it.
  void Draw(pixman_image_t* screen, const Sprite& sprite) const {
    if (!sprite.centred) {
      // The transform belongs to the image and stays set from any earlier centred draw, so it is
      // cleared before a plain copy.
      pixman_image_set_transform(image_, nullptr);
      pixman_image_composite32(PIXMAN_OP_OVER, image_, nullptr, screen, 0, 0, 0, 0, sprite.x, sprite.y, width_,
                               height_);
      return;
    }
    // The screen's pixels map back through the centre, the turn and the
    // scale into the picture; the composite covers the turned box.
    const double c = std::cos(sprite.angle), s = std::sin(sprite.angle);
    // The turned, scaled picture's bounding box: 100 x 50 at angle 0 and scale 1.5 gives half
    // sizes 75 and 37.5.
    const double halfWidth = (std::fabs(c) * width_ + std::fabs(s) * height_) * sprite.scale / 2;
    const double halfHeight = (std::fabs(s) * width_ + std::fabs(c) * height_) * sprite.scale / 2;
    const int left = static_cast<int>(std::floor(sprite.x - halfWidth));
    const int top = static_cast<int>(std::floor(sprite.y - halfHeight));
    pixman_f_transform toPicture;
    pixman_f_transform_init_translate(&toPicture, -sprite.x, -sprite.y);
    pixman_f_transform_scale(&toPicture, nullptr, 1 / sprite.scale, 1 / sprite.scale);
    // Rotating by cosine c and sine -s turns by minus the sprite's angle, undoing its turn.
    pixman_f_transform_rotate(&toPicture, nullptr, c, -s);
    pixman_f_transform_translate(&toPicture, nullptr, width_ / 2.0, height_ / 2.0);
    pixman_transform fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &toPicture);
    pixman_image_set_transform(image_, &fixed);
    // Source and destination share the origin (left, top) because the transform works in screen
    // coordinates; the extra pixel covers the rounding of the box.
    pixman_image_composite32(PIXMAN_OP_OVER, image_, nullptr, screen, left, top, 0, 0, left, top,
                             static_cast<int>(std::ceil(2 * halfWidth)) + 1,
                             static_cast<int>(std::ceil(2 * halfHeight)) + 1);
  }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
  pixman_image_t* image_;
};

// Every picture of the frame, and each cell of the explosion strip.
struct PeerPictures {
  std::vector<std::unique_ptr<PeerPicture>> pictures;
  std::vector<std::unique_ptr<PeerPicture>> explosionCells;

  // Pushes in enum order and stops at the first failure, so each picture's index equals its
  // Picture value whenever Load returns true.
  bool Load() {
    for (int i = 0; i < static_cast<int>(Picture::kCount); ++i) {
      const auto picture = static_cast<Picture>(i);
      BaseImage image{};
      if (LoadBaseImage(PictureFile(picture), nullptr, 0, 0, &image, 0) != 0) return false;
      DecompressBaseImage(&image);
      if (picture == Picture::kExplosionStrip) {
        for (int cell = 0; cell < EXPLOSION_FRAME_COUNT; ++cell)
          explosionCells.push_back(std::make_unique<PeerPicture>(image, cell * kExplosionCell, kExplosionCell));
      }
      pictures.push_back(std::make_unique<PeerPicture>(image, 0, image.width));
      // PeerPicture has copied the pixels, so the loaded image can go.
      ReleaseBaseImage(&image);
    }
    return true;
  }

  const PeerPicture& For(const Sprite& sprite) const {
    // The sprite's cell must be below EXPLOSION_FRAME_COUNT.
    return sprite.picture == Picture::kExplosionStrip ? *explosionCells[sprite.cell]
                                                      : *pictures[static_cast<int>(sprite.picture)];
  }
};

// The game's two lines of the frame: the score in the HUD's font, the
// boss's marker in the library's default one.
constexpr int kHudFontSize = 50;
constexpr int kDefaultFontSize = 16;
constexpr std::uint32_t kHudTextRgb = 0xF1FF8F;
constexpr std::uint32_t kMarkerRgb = 0xFF0000;
// The marker is placed 33 pixels left of the boss's centre x, at y 785.
constexpr int kMarkerHalfWidth = 33, kMarkerY = 785;

class PixmanBattleFrame final : public PixmanBattle {
 public:
  PixmanBattleFrame() : window_(SCREEN_WIDTH, SCREEN_HEIGHT) {
    pixels_.resize(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    // The screen image draws into pixels_ in place; members are destroyed after the destructor's
    // body, so the image is released while its pixels still exist.
    screen_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, SCREEN_WIDTH, SCREEN_HEIGHT, pixels_.data(), SCREEN_WIDTH * 4);
  }
  ~PixmanBattleFrame() override { pixman_image_unref(screen_); }

  bool Load() {
    // The sprites read the globals, so the state must be set up before they are taken, and the
    // score line uses the score that set-up writes.
    if (!window_.ok() || !pictures_.Load()) return false;
    SetUpHeaviestBattle();
    sprites_ = HeaviestBattleSprites();
    return text_.AddLine("SCORE  " + std::to_string(score), kHudFontSize, 55, 56, kHudTextRgb) &&
           text_.AddLine("*ENEMY*", kDefaultFontSize, static_cast<int>(boss.centreX - kMarkerHalfWidth), kMarkerY,
                         kMarkerRgb);
  }

  void DrawFrame() override {
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_rectangle16_t whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    // Clearing the whole buffer with SRC to opaque black keeps no pixel of the previous frame.
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, screen_, &black, 1, &whole);
    for (const Sprite& sprite : sprites_) pictures_.For(sprite).Draw(screen_, sprite);
    text_.Draw(screen_);
    window_.Present(screen_);
  }

 private:
  PeerWindow window_;
  std::vector<std::uint32_t> pixels_;
  pixman_image_t* screen_;
  PeerPictures pictures_;
  PeerText text_;
  std::vector<Sprite> sprites_;
};

}  // namespace

std::unique_ptr<PixmanBattle> PixmanBattle::Create() {
  auto frame = std::make_unique<PixmanBattleFrame>();
  // A failed load destroys the frame, and the caller gets null.
  if (!frame->Load()) return nullptr;
  return frame;
}

}  // namespace wqbench
