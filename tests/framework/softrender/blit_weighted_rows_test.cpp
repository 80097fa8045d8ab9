// Long rows of a 32-bit source, opaque or with alpha, drawn in mode 0
// under a blend image whose weights come in runs, as a border makes them:
// eight and more of 0, of 255, or of anything between, starting anywhere;
// the alphas come in runs too, of 0, 0x80, 255 or anything. Rows this long
// take the eight-pixel path where the processor has it (and the run does
// not ask for the other), whose runs of 0 and 255 each go their own way;
// every byte must be what the slow model draws.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

#include "blit_scene.h"
#include "path_choice.h"
#include "reference_model.h"
#include "softrender/image_blit.h"
#include "softrender/weighted_mix_avx2.h"

namespace blit_test {
namespace {

// Runs of 1 to 24 pixels, each all of one of `values` or random with 0
// and 255 among them, written by put(x, y, value).
template <class Put>
void FillRuns(const MEMIMG* image, std::initializer_list<std::uint8_t> values, std::mt19937& random, Put put) {
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width;) {
      const int run = 1 + static_cast<int>(random() % 24);
      const std::size_t kind = random() % (values.size() + 1);
      for (int end = std::min(x + run, image->width); x < end; ++x) {
        const unsigned any = random() % 4 == 0 ? (random() % 2) * 255 : random() % 256;
        put(x, y, kind < values.size() ? values.begin()[kind] : static_cast<std::uint8_t>(any));
      }
    }
}

void FillWeightRuns(GuardedImage& blend, std::mt19937& random) {
  FillRuns(blend.View(), {0, 255}, random, [&](int x, int y, std::uint8_t weight) { *blend.Pixel(x, y) = weight; });
}
void FillAlphaRuns(GuardedImage& source, std::mt19937& random) {
  FillRuns(source.View(), {0, 0x80, 255}, random,
           [&](int x, int y, std::uint8_t alpha) { source.Pixel(x, y)[3] = alpha; });
}

TEST(BlitWeightedRows, RunsOfEveryWeightDrawAsTheModelDraws) {
  std::mt19937 random(0xB1E9D);
  int differences = 0;
  for (int scene = 0; scene < 800 && differences < 5; ++scene) {
    const int width = 8 + static_cast<int>(random() % 70), height = 1 + static_cast<int>(random() % 4);
    const int x = static_cast<int>(random() % 9), transparent = static_cast<int>(random() % 2);
    const int alpha = scene % 2;
    GuardedImage dst, src, blend;
    dst.Create(width + 12, height + 2, 2, kMemImgRgb32, 0, 0);
    src.Create(width, height, 2, kMemImgRgb32, 0, alpha);
    blend.Create(width, height, 2, kMemImgChannel8, 0, 0);
    FillRandom(dst, random);
    FillRandom(src, random);
    if (alpha) FillAlphaRuns(src, random);
    FillWeightRuns(blend, random);
    ResetDrawState(dst.View());

    const std::vector<std::uint8_t> before = dst.Bytes();
    MemImgBlit(dst.View(), src.View(), x, 1, transparent, blend.View());
    const std::vector<std::uint8_t> drawn = dst.Bytes();
    dst.SetBytes(before);
    reference::Blit(dst.View(), src.View(), x, 1, transparent, blend.View());
    const std::string difference = FirstDifference(drawn, dst.Bytes(), before, dst.Data()->pitch);
    if (difference.empty()) continue;
    ADD_FAILURE() << "scene " << scene << ", " << width << " x " << height << " at " << x << ", alpha " << alpha
                  << ", transparent " << transparent << ": " << difference;
    ++differences;
  }
}

// Rows are mixed eight pixels at a time wherever the processor has AVX2,
// unless the run asks for the path of processors without it.
TEST(BlitWeightedRows, RowsTakeThePathTheRunAsksFor) {
  const bool hasAvx2 = __builtin_cpu_supports("avx2");
  EXPECT_EQ(rgb32::UsesWideWeightedMix(), hasAvx2 && !RunsWithoutAvx2())
      << "processor " << (hasAvx2 ? "with" : "without") << " AVX2, run "
      << (RunsWithoutAvx2() ? "without it" : "as the processor is");
}

// The eight-pixel mix draws the groups it reports, and nothing past them.
TEST(BlitWeightedRows, TheWideMixStopsAtTheLastWholeGroup) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
  using WideMix = int (*)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, std::uint32_t);
  const WideMix mixes[] = {rgb32::MixWeightedRowWide<false, false>, rgb32::MixWeightedRowWide<false, true>,
                           rgb32::MixWeightedRowWide<true, false>, rgb32::MixWeightedRowWide<true, true>};
  std::uint8_t destination[4 * 23], source[4 * 23], weights[23];
  std::memset(destination, 0x5A, sizeof destination);
  std::memset(source, 0xC3, sizeof source);
  std::memset(weights, 255, sizeof weights);
  for (int alphaAndKey = 0; alphaAndKey < 4; ++alphaAndKey) {
    SCOPED_TRACE(alphaAndKey);
    std::uint8_t row[sizeof destination];
    std::memcpy(row, destination, sizeof row);
    EXPECT_EQ(mixes[alphaAndKey](row, source, weights, 23, 0), 16);
    EXPECT_NE(std::memcmp(row, destination, 4 * 16), 0);
    EXPECT_EQ(std::memcmp(row + 4 * 16, destination + 4 * 16, 4 * 7), 0);
  }
}

}  // namespace
}  // namespace blit_test
