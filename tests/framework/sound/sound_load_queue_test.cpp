// Loaded sounds decode on a worker thread: whichever order the program uses,
// deletes or ends them in, each use sees the whole sound, and nothing is
// left behind.
#include <vector>

#include "WqLib.h"
#include "sound/sound_system.h"
#include "support/framework/sound_fixture.h"

namespace {

constexpr std::int64_t kFrames = 44100;  // a second: long enough to still be decoding
constexpr int kSounds = 8;

class SoundLoadQueueTest : public wqtest::SoundTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    processors_ = GetParam();  // one: refills from the pump; more: the streaming thread runs too
    SoundTest::SetUp();
  }

  std::vector<int> LoadSounds() {
    const std::string path =
        WriteSoundFile("pattern.wav", wqtest::PcmWave(1, wqtest::kMixRate, wqtest::PatternSamples(kFrames)));
    std::vector<int> sounds;
    for (int i = 0; i < kSounds; ++i) sounds.push_back(LoadSound(path.c_str(), 2, -1));
    return sounds;
  }
};

TEST_P(SoundLoadQueueTest, EveryUseSeesTheWholeSoundWhateverTheOrder) {
  const std::vector<int> sounds = LoadSounds();
  for (int sound : sounds) ASSERT_NE(sound, -1);
  // The last loaded is used first, one in the middle is deleted before it
  // can have been decoded, and the rest are used after.
  ASSERT_EQ(PlaySoundHandle(sounds.back(), 1, 1), 0);
  const std::vector<std::int16_t> heard = Mix(100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(heard[2 * i], wqtest::PatternSample(i)) << "frame " << i;
  EXPECT_EQ(DeleteSoundHandle(sounds[kSounds / 2], 0), 0);
  EXPECT_EQ(GetSoundTotalSamples(sounds[kSounds / 2]), -1);
  for (int i = 0; i < kSounds - 1; ++i) {
    if (i == kSounds / 2) continue;
    EXPECT_EQ(GetSoundTotalSamples(sounds[i]), kFrames) << "sound " << i;
  }
}

// The end of sound with decodes still running frees every load (the
// fixture counts the blocks).
TEST_P(SoundLoadQueueTest, EndingSoundWithDecodesPendingLeavesNothing) {
  for (int sound : LoadSounds()) ASSERT_NE(sound, -1);
  EXPECT_EQ(TerminateDirectSound(), 0);
}

INSTANTIATE_TEST_SUITE_P(Processors, SoundLoadQueueTest, testing::Values(1, 2));

}  // namespace
