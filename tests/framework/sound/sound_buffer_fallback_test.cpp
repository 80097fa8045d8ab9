// A device that cannot make a sound's buffer as asked: without the
// frequency control the sound is held in plain buffers, and without room
// for the whole sound it streams instead; either way it plays whole.
#include "WqLib.h"
#include "sound/sound_record.h"
#include "sound_fixture.h"

namespace {

using wqtest::kMixRate;

class SoundBufferFallbackTest : public wqtest::SoundTest {
 protected:
  void TearDown() override {
    WqControlLimitSoundBuffers(0, 0);
    SoundTest::TearDown();
  }
  // A three-second mono sound of the position pattern, loaded for three
  // overlapping plays as the game loads its sounds.
  int LoadPattern() {
    const std::string path =
        WriteSoundFile("pattern.wav", wqtest::PcmWave(1, kMixRate, wqtest::PatternSamples(kFrames)));
    return LoadSound(path.c_str(), 3, -1);
  }
  static void ExpectPlaysWhole(int sound) {
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    const std::vector<std::int16_t> heard = MixWithRefills(kFrames + 1000);
    for (std::int64_t i = 0; i < kFrames; ++i)
      ASSERT_EQ(heard[static_cast<std::size_t>(i)], wqtest::PatternSample(i)) << "frame " << i;
    EXPECT_EQ(heard[kFrames + 500], 0);
  }
  static constexpr std::int64_t kFrames = 3 * std::int64_t{kMixRate};
  static constexpr char kBufferFailed[] = "DirectSoundBuffer の作成に失敗しました";
};

TEST_F(SoundBufferFallbackTest, WithoutTheFrequencyControlTheSoundIsHeldInPlainBuffers) {
  WqControlLimitSoundBuffers(D_DSBCAPS_CTRLFREQUENCY, 0);
  const int sound = LoadPattern();
  ASSERT_NE(sound, -1);
  const SoundRecord* record = FindSoundRecord(sound);
  EXPECT_EQ(record->stream, 0);
  EXPECT_EQ(record->bufferCount, 3);
  EXPECT_EQ(LogText().find(kBufferFailed), std::string::npos);
  ExpectPlaysWhole(sound);
  EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
}

TEST_F(SoundBufferFallbackTest, ASoundWithoutRoomForItsBufferStreams) {
  // Room for a one-second stream ring (88,200 bytes), not for three seconds.
  WqControlLimitSoundBuffers(0, 100000);
  const int sound = LoadPattern();
  ASSERT_NE(sound, -1);
  const SoundRecord* record = FindSoundRecord(sound);
  EXPECT_EQ(record->stream, 1);
  EXPECT_EQ(record->bufferCount, 1);
  EXPECT_NE(LogText().find(kBufferFailed), std::string::npos);
  ExpectPlaysWhole(sound);
  EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
}

}  // namespace
