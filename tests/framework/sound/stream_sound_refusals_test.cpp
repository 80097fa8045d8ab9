// What a stream sound refuses to take as a further source: a bad handle,
// a sound held in buffers, a sound that is playing, a fourth source, and
// data of another format. Each refusal is logged and leaves the sound as
// it was.
#include "WqLib.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"
#include "support/framework/sound_fixture.h"

namespace {

using wqtest::kMixRate;

class StreamSoundRefusalTest : public wqtest::SoundTest {
 protected:
  static std::string Image(DWORD rate = kMixRate) { return wqtest::PcmWave(1, rate, wqtest::PatternSamples(4000)); }
  int Load(int createMode) {
    const std::string path = WriteSoundFile("first.wav", Image());
    SetSoundCreateMode(createMode);
    const int sound = LoadSound(path.c_str(), 1, -1);
    SetSoundCreateMode(0);
    return sound;
  }
  static int Add(const std::string& image, int sound) {
    SoundLockGuard lock;
    return AddStreamSoundMemory(image.data(), static_cast<std::uint32_t>(image.size()), 0, sound, 2, -1);
  }
  bool Logged(const char* line) const { return LogText().find(line) != std::string::npos; }
};

TEST_F(StreamSoundRefusalTest, BadHandlesFullSoundsAndOtherFormatsAreRefused) {
  EXPECT_EQ(Add(Image(), 0x12345678), -1);
  const int sound = Load(2);
  ASSERT_NE(sound, -1);
  EXPECT_EQ(Add(Image(22050), sound), -1);
  EXPECT_TRUE(Logged("フォーマットの違う音声データは同時に使うことは出来ません"));
  EXPECT_EQ(FindSoundRecord(sound)->sourceCount, 1);

  EXPECT_EQ(Add(Image(), sound), 0);
  EXPECT_EQ(Add(Image(), sound), 0);
  EXPECT_EQ(Add(Image(), sound), -1);
  EXPECT_TRUE(Logged("ストリーム風サウンドの制御データ領域がいっぱいです"));
  EXPECT_EQ(FindSoundRecord(sound)->sourceCount, 3);
  EXPECT_EQ(GetSoundTotalSamples(sound), 12000);
  EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
}

TEST_F(StreamSoundRefusalTest, APlayingSoundIsRefused) {
  const int sound = Load(2);
  ASSERT_NE(sound, -1);
  ASSERT_EQ(PlaySoundHandle(sound, 1, 1), 0);
  Mix(100);
  EXPECT_EQ(Add(Image(), sound), -1);
  EXPECT_TRUE(Logged("既に再生中のストリームサウンドデータにデータを追加しようとしました"));
  EXPECT_EQ(FindSoundRecord(sound)->sourceCount, 1);
  EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
}

TEST_F(StreamSoundRefusalTest, ASoundHeldInBuffersIsRefused) {
  const int sound = Load(0);
  ASSERT_NE(sound, -1);
  ASSERT_EQ(FindSoundRecord(sound)->stream, 0);
  // No load gives a held sound sources; a record in that state is damaged,
  // and adding to it must not treat its buffer as a ring.
  FindSoundRecord(sound)->sourceCount = 1;
  EXPECT_EQ(Add(Image(), sound), -1);
  EXPECT_TRUE(Logged("ストリーム風サウンドではないサウンドデータが渡されました in AddSreamSound"));
  FindSoundRecord(sound)->sourceCount = 0;
  EXPECT_EQ(FindSoundRecord(sound)->stream, 0);
  EXPECT_EQ(DeleteSoundHandle(sound, 0), 0);
}

}  // namespace
