// Turns the eight-pixel mix off before the first test where the run asks
// for the path of processors without AVX2, so that on a processor with it
// the suite still covers the path every other processor takes. Registered
// from static initialisation, before main.
#include "path_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "softrender/weighted_mix_avx2.h"

namespace blit_test {

bool RunsWithoutAvx2() {
  const char* value = std::getenv("WQ_TEST_WITHOUT_AVX2");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

namespace {

class PathChoice : public testing::Environment {
 public:
  void SetUp() override {
    if (RunsWithoutAvx2()) rgb32::UseWideWeightedMix(false);
  }
};

testing::Environment* const kPathChoice = testing::AddGlobalTestEnvironment(new PathChoice);

}  // namespace
}  // namespace blit_test
