// LoadSound decodes the file inside the call: a handle it returns is whole
// and usable at once and stays so until deleted, and every failure, also one
// found while decoding or when memory runs out, is its -1 with no record
// left behind.
#include <vector>

#include "WqLib.h"
#include "core/base/tracked_allocator.h"
#include "sound/sound_record.h"
#include "sound/sound_system.h"
#include "support/allocation_failure/failing_allocations.h"
#include "support/framework/sound_fixture.h"

namespace {

using wqtest::kMixRate;

constexpr std::int64_t kFrames = 44100;
constexpr int kSounds = 8;
constexpr char kLoadFailed[] = "右記の音声ファイルのロードに失敗しました_2：";

class SoundLoadOrderTest : public wqtest::SoundTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    processors_ = GetParam();  // one: refills from the pump; more: the streaming thread runs too
    SoundTest::SetUp();
  }

  std::vector<int> LoadSounds() {
    const std::string path =
        WriteSoundFile("pattern.wav", wqtest::PcmWave(1, kMixRate, wqtest::PatternSamples(kFrames)));
    std::vector<int> sounds;
    for (int i = 0; i < kSounds; ++i) sounds.push_back(LoadSound(path.c_str(), 2, -1));
    return sounds;
  }
};

TEST_P(SoundLoadOrderTest, EveryUseSeesTheWholeSoundWhateverTheOrder) {
  const std::vector<int> sounds = LoadSounds();
  for (int sound : sounds) ASSERT_NE(sound, -1);
  // The last loaded is used first, one in the middle is deleted unused, and
  // the rest are used after.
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

// The end of sound with loaded sounds never used frees every one of them
// (the fixture counts the blocks).
TEST_P(SoundLoadOrderTest, EndingSoundWithUnusedSoundsLeavesNothing) {
  for (int sound : LoadSounds()) ASSERT_NE(sound, -1);
  EXPECT_EQ(TerminateDirectSound(), 0);
}

INSTANTIATE_TEST_SUITE_P(Processors, SoundLoadOrderTest, testing::Values(1, 2));

class SoundLoadTest : public wqtest::SoundTest {
 protected:
  void TearDown() override {
    WqControlLimitSoundBuffers(0, 0);
    SoundTest::TearDown();
  }

  // A handle LoadSound gave plays at once, holds `samples` and is still
  // the same sound after it has played.
  void ExpectUsableAtOnce(int sound, std::int64_t samples) {
    ASSERT_NE(sound, -1);
    EXPECT_EQ(GetSoundTotalSamples(sound), samples);
    ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    EXPECT_EQ(CheckSoundHandlePlaying(sound), 1);
    MixWithRefills(static_cast<std::uint32_t>(samples) + kMixRate);
    EXPECT_EQ(CheckSoundHandlePlaying(sound), 0);
    EXPECT_EQ(GetSoundTotalSamples(sound), samples);
    EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
  }

  // LoadSound refused the file in the call: its lines are in the log and
  // the handle table is as it was.
  void ExpectRefused(int sound, const std::string& path, int handlesBefore, const char* cause) {
    EXPECT_EQ(sound, -1);
    EXPECT_EQ(SoundHandleCount(), handlesBefore);
    const std::string log = LogText();
    EXPECT_NE(log.find(cause), std::string::npos) << log;
    EXPECT_NE(log.find(kLoadFailed + path), std::string::npos) << log;
  }
};

// A WAVE file of 8,000 Hz 16-bit mono samples whose header claims a byte
// rate far above the true one: it decodes, but no stream ring can play it.
std::string WaveWithFalseByteRate(const std::vector<std::int16_t>& samples) {
  std::string file = wqtest::PcmWave(1, 8000, samples);
  const std::uint32_t rate = 1u << 30;
  file.replace(28, 4, reinterpret_cast<const char*>(&rate), 4);
  return file;
}

// Files whose data ends early play what they hold; files that cannot be
// decoded, and sounds that neither buffers nor a stream can hold, are
// refused by LoadSound itself, never later through a handle already given.
TEST_F(SoundLoadTest, DamagedFilesAreRefusedInTheCallOrKeptWhole) {
  const std::vector<std::int16_t> samples = wqtest::PatternSamples(4000);
  {
    SCOPED_TRACE("data chunk claims more than the file holds");
    const std::string path =
        WriteSoundFile("claims.wav", wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_PCM, 1, kMixRate, 16), "",
                                                       wqtest::Pcm16Bytes(samples), 1 << 24}
                                         .Build());
    ExpectUsableAtOnce(LoadSound(path.c_str(), 3, -1), 4000);
  }
  {
    SCOPED_TRACE("MP3 of garbage");
    std::string garbage;
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 131 + 7) % 251);
    const std::string path = WriteSoundFile("garbage.mp3", garbage);
    const int handles = SoundHandleCount();
    ExpectRefused(LoadSound(path.c_str(), 3, -1), path, handles, "音声ファイルのＰＣＭへの変換に失敗しました");
  }
  {
    SCOPED_TRACE("no buffer can be made and no ring can play the format");
    WqControlLimitSoundBuffers(0, 16);
    const std::string path = WriteSoundFile("false_rate.wav", WaveWithFalseByteRate(samples));
    const int handles = SoundHandleCount();
    ExpectRefused(LoadSound(path.c_str(), 3, -1), path, handles, "再生できないフォーマットの音声データです");
    WqControlLimitSoundBuffers(0, 0);
  }
}

// An Ogg Vorbis file cut in half plays the half it holds, or is refused in
// the call; either way the answer is LoadSound's own.
TEST_F(SoundLoadTest, OggCutInHalfPlaysItsFirstHalf) {
  if (!wqtest::ToolExists("oggenc")) GTEST_SKIP() << "oggenc missing";
  const std::string wave =
      WriteSoundFile("tone.wav", wqtest::PcmWave(1, kMixRate, wqtest::PatternSamples(4 * kFrames)));
  const std::string base = dir_.path().string();
  ASSERT_TRUE(wqtest::RunTool("oggenc -Q -q 4 -o " + base + "/tone.ogg " + base + "/tone.wav"));
  const std::string whole = dir_.ReadFile("tone.ogg");
  const std::string path = WriteSoundFile("half.ogg", whole.substr(0, whole.size() / 2));
  const int sound = LoadSound(path.c_str(), 3, -1);
  ASSERT_NE(sound, -1);
  const int samples = GetSoundTotalSamples(sound);
  EXPECT_GT(samples, kFrames);
  EXPECT_LT(samples, 3 * kFrames);
  ExpectUsableAtOnce(sound, samples);
}

// Memory running out at any allocation of the decode and the buffers, one
// at a time: the load fails in the call, leaving nothing, or gives a whole
// sound. Plain PCM goes straight to the buffers; mu-law is decoded through
// the compression manager. (LoadSound reads the file and hands the image to
// this same path.)
TEST_F(SoundLoadTest, AnAllocationFailingAnywhereFailsTheCallOrNothing) {
  const std::vector<std::int16_t> samples = wqtest::PatternSamples(kFrames);
  // The filter graph, tried last, would decode what the compression
  // manager could not open for want of memory.
  SetSoundDecoderMask(kSkipDirectShow);
  struct Case {
    const char* what;
    std::string file;
    bool refusable;  // else a sound without buffers streams instead
  } cases[] = {
      {"PCM", wqtest::PcmWave(1, kMixRate, samples), false},
      {"mu-law",
       wqtest::WaveImage{wqtest::FormatChunk(WAVE_FORMAT_MULAW, 1, kMixRate, 8), "", std::string(kFrames, '\x55')}
           .Build(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int handles = SoundHandleCount();
    const int blocks = GetTrackedBlockCount();
    int sound = -1;
    int refused = 0;
    const int runs = wqtest::SweepAllocationFailures(
        [&] { sound = LoadSoundFromMemory(c.file.data(), static_cast<int>(c.file.size()), 3, -1); },
        [&](bool failed) {
          if (sound != -1) return ExpectUsableAtOnce(sound, kFrames);
          ++refused;
          EXPECT_TRUE(failed);
          EXPECT_EQ(SoundHandleCount(), handles);
          EXPECT_EQ(GetTrackedBlockCount(), blocks);
        });
    EXPECT_GT(runs, 0);
    EXPECT_EQ(refused > 0, c.refusable);
  }
}

}  // namespace
