// What a sound held in buffers costs in memory: its samples once, however
// many buffers play them (none without a buffer), counted over the
// framework's tracked blocks and the platform's own buffer storage, and all
// of it gone with the handle.
#include "WqLib.h"
#include "core/base/tracked_allocator.h"
#include "support/framework/sound_fixture.h"

namespace {

// The framework's tracked bytes plus the sample bytes the platform holds.
std::int64_t BytesHeld() { return GetTrackedByteTotal() + static_cast<std::int64_t>(WqControlSoundSampleBytes()); }

// The record and the table's bookkeeping, well below one copy of the PCM.
constexpr std::int64_t kRecordAllowance = 64 * 1024;

struct HeldCase {
  WORD channels;
  int buffers;
  bool fromMemory;
};

class SoundHeldBytesTest : public wqtest::SoundTest, public testing::WithParamInterface<HeldCase> {};

TEST_P(SoundHeldBytesTest, SamplesAreHeldOnceAndFreedWithTheHandle) {
  const HeldCase& c = GetParam();
  constexpr std::int64_t kFrames = 5 * wqtest::kMixRate;
  const std::string image = wqtest::PcmWave(
      c.channels, wqtest::kMixRate, std::vector<std::int16_t>(static_cast<std::size_t>(kFrames * c.channels), 1234));
  const std::int64_t pcmBytes = c.buffers < 1 ? 0 : kFrames * c.channels * 2;

  const std::int64_t before = BytesHeld();
  const int sound = c.fromMemory ? LoadSoundFromMemory(image.data(), static_cast<int>(image.size()), c.buffers, -1)
                                 : LoadSound(WriteSoundFile("held.wav", image).c_str(), c.buffers, -1);
  ASSERT_NE(sound, -1);
  EXPECT_EQ(GetSoundTotalSamples(sound), kFrames);
  const std::int64_t held = BytesHeld() - before;
  EXPECT_GE(held, pcmBytes);
  EXPECT_LT(held, pcmBytes + kRecordAllowance);

  // Still played from those bytes.
  if (c.buffers > 0) {
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    EXPECT_EQ(Mix(4)[0], 1234);
  }

  ASSERT_EQ(DeleteSoundHandle(sound, 0), 0);
  EXPECT_EQ(BytesHeld(), before);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundHeldBytesTest,
                         testing::Values(HeldCase{1, 1, false}, HeldCase{2, 3, false}, HeldCase{2, 10, true},
                                         HeldCase{1, 0, true}));

}  // namespace
