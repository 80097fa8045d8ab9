// A device that cannot make a sound's buffer as asked: without the
// frequency control the sound is held in plain buffers, and without room
// for the whole sound it streams instead; either way it plays whole.
#include "WqLib.h"
#include "sound/sound_record.h"
#include "support/framework/sound_fixture.h"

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

struct FallbackCase {
  const char* name;
  std::uint32_t refusedFlags;
  std::uint32_t maxBytes;
  int stream;
  int bufferCount;
  bool failureLogged;
};

// Without the frequency control the sound is held in plain buffers; with
// room for a one-second stream ring (88,200 bytes) but not for three
// seconds, it streams.
TEST_F(SoundBufferFallbackTest, TheSoundPlaysWholeFromWhatTheDeviceCanMake) {
  const FallbackCase cases[] = {
      {"no frequency control", D_DSBCAPS_CTRLFREQUENCY, 0, 0, 3, false},
      {"no room", 0, 100000, 1, 1, true},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    WqControlLimitSoundBuffers(c.refusedFlags, c.maxBytes);
    const int sound = LoadPattern();
    ASSERT_NE(sound, -1);
    const SoundRecord* record = FindSoundRecord(sound);
    EXPECT_EQ(record->stream, c.stream);
    EXPECT_EQ(record->bufferCount, c.bufferCount);
    EXPECT_EQ(LogText().find(kBufferFailed) != std::string::npos, c.failureLogged);
    ExpectPlaysWhole(sound);
    EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
  }
}

}  // namespace
