// Long rows of an opaque 32-bit source drawn in mode 0 under a blend image
// whose weights come in runs, as a border makes them: eight and more of 0,
// of 255, or of anything between, starting anywhere. Rows this long take
// the eight-pixel path where the processor has it, whose runs of 0 and 255
// each go their own way; every byte must be what the slow model draws.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "blit_scene.h"
#include "reference_model.h"
#include "softrender/image_blit.h"
#include "softrender/weighted_mix_avx2.h"

namespace blit_test {
namespace {

// Weights in runs of 1 to 24 pixels, each all 0, all 255, or random with
// 0 and 255 among them.
void FillWeightRuns(GuardedImage& blend, std::mt19937& random) {
  for (int y = 0; y < blend.View()->height; ++y)
    for (int x = 0; x < blend.View()->width;) {
      const int run = 1 + static_cast<int>(random() % 24);
      const unsigned kind = random() % 3;
      for (int end = std::min(x + run, blend.View()->width); x < end; ++x) {
        const unsigned any = random() % 4 == 0 ? (random() % 2) * 255 : random() % 256;
        *blend.Pixel(x, y) = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : any);
      }
    }
}

TEST(BlitWeightedRows, RunsOfEveryWeightDrawAsTheModelDraws) {
  std::mt19937 random(0xB1E9D);
  int differences = 0;
  for (int scene = 0; scene < 400 && differences < 5; ++scene) {
    const int width = 8 + static_cast<int>(random() % 70), height = 1 + static_cast<int>(random() % 4);
    const int x = static_cast<int>(random() % 9), transparent = static_cast<int>(random() % 2);
    GuardedImage dst, src, blend;
    dst.Create(width + 12, height + 2, 2, kMemImgRgb32, 0, 0);
    src.Create(width, height, 2, kMemImgRgb32, 0, 0);
    blend.Create(width, height, 2, kMemImgChannel8, 0, 0);
    FillRandom(dst, random);
    FillRandom(src, random);
    FillWeightRuns(blend, random);
    ResetDrawState(dst.View());

    const std::vector<std::uint8_t> before = dst.Bytes();
    MemImgBlit(dst.View(), src.View(), x, 1, transparent, blend.View());
    const std::vector<std::uint8_t> drawn = dst.Bytes();
    dst.SetBytes(before);
    reference::Blit(dst.View(), src.View(), x, 1, transparent, blend.View());
    const std::string difference = FirstDifference(drawn, dst.Bytes(), before, dst.Data()->pitch);
    if (difference.empty()) continue;
    ADD_FAILURE() << "scene " << scene << ", " << width << " x " << height << " at " << x << ", transparent "
                  << transparent << ": " << difference;
    ++differences;
  }
}

// The eight-pixel mix is taken wherever the processor has AVX2, draws the
// groups it reports, and nothing past them.
TEST(BlitWeightedRows, TheWideMixStopsAtTheLastWholeGroup) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
  ASSERT_TRUE(rgb32::HasWideWeightedMix()) << "the processor has AVX2, yet rows are mixed four pixels at a time";
  std::uint8_t destination[4 * 23], source[4 * 23], weights[23];
  std::memset(destination, 0x5A, sizeof destination);
  std::memset(source, 0xC3, sizeof source);
  std::memset(weights, 255, sizeof weights);
  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed);
    std::uint8_t row[sizeof destination];
    std::memcpy(row, destination, sizeof row);
    const int done = keyed ? rgb32::MixWeightedRowWide<true>(row, source, weights, 23, 0)
                           : rgb32::MixWeightedRowWide<false>(row, source, weights, 23, 0);
    EXPECT_EQ(done, 16);
    EXPECT_NE(std::memcmp(row, destination, 4 * 16), 0);
    EXPECT_EQ(std::memcmp(row + 4 * 16, destination + 4 * 16, 4 * 7), 0);
  }
}

}  // namespace
}  // namespace blit_test
