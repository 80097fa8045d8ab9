// Which file each sound slot is loaded from, which music each stage's
// battle starts, and the boss-break sound at a stock loss and at the boss's
// defeat.
#include <unistd.h>

#include "assets/asset_loading.h"
#include "battle/hit_tests.h"
#include "bosses/boss_battles.h"
#include "game_sound_fixture.h"
#include "support/temp_dir.h"

namespace {

class GameMusicAndEffects : public GameSoundTest {
 protected:
  static int PlayingMusic() {
    int playing = -1;
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
      if (CheckSoundHandlePlaying(stageMusic[stage]) != 1) continue;
      EXPECT_EQ(playing, -1) << "two stages' music at once";
      playing = stage + 1;
    }
    return playing;
  }
};

// Every file of the sound table holds silence of its own length, so each
// slot's length names the file it came from.
TEST_F(GameMusicAndEffects, EachSlotIsLoadedFromItsOwnFile) {
  const struct {
    int* slot;
    const char* file;
  } table[] = {
      {&cursorSound, "Sound/SE/cursor04.wav"},
      {&hitSound, "Sound/SE/hit68.wav"},
      {&warpSound, "Sound/SE/warp02.wav"},
      {&bossBreakSound, "Sound/SE/power11.wav"},
      {&bombSound, "Sound/SE/power32.wav"},
      {&stageMusic[0], "Sound/BGM/game_vorlenta_1_battle34.wav"},
      {&stageMusic[1], "Sound/BGM/game_vorlenta_1_battle09.ogg"},
      {&stageMusic[2], "Sound/BGM/game_vorlenta_1_battle15.ogg"},
      {&stageMusic[3], "Sound/BGM/game_vorlenta_1_battle14.ogg"},
      {&stageMusic[4], "Sound/BGM/game_vorlenta_2_boss07.ogg"},
      {&stageMusic[5], "Sound/BGM/game_vorlenta_9_medley02.ogg"},
      {&titleMusic, "Sound/BGM/game_vorlenta_4_field11.ogg"},
      {&gameOverMusic, "Sound/BGM/game_vorlenta_9_jingle08.ogg"},
  };
  constexpr std::uint32_t kSamplesPerEntry = 100;
  wqtest::TempDir data;
  for (std::uint32_t entry = 0; entry < std::size(table); ++entry)
    data.WriteFile(table[entry].file, ShortSilentWave((entry + 1) * kSamplesPerEntry));
  ASSERT_EQ(chdir(data.path().c_str()), 0);
  LoadSounds();
  for (std::uint32_t entry = 0; entry < std::size(table); ++entry)
    EXPECT_EQ(GetSoundTotalSamples(*table[entry].slot), static_cast<int>((entry + 1) * kSamplesPerEntry))
        << table[entry].file;
}

TEST_F(GameMusicAndEffects, EachBattleStartsItsOwnStagesMusicOnItsFirstStock) {
  void (*const battles[STAGE_COUNT])() = {RunStage1Battle, RunStage2Battle, RunStage3Battle,
                                          RunStage4Battle, RunStage5Battle, RunStage6Battle};
  for (int stage = 1; stage <= STAGE_COUNT; ++stage) {
    SCOPED_TRACE(stage);
    for (int music : stageMusic) StopSoundHandle(music);
    ResetBattleState();
    PlaceBossAsLoaded(414, 255, 55, 94);
    PlacePlayer(400, 700);
    // A frame that turns the boss's sway fires nothing; the next one does.
    for (int frame = 0; frame < 3 && PlayingMusic() == -1; ++frame) battles[stage - 1]();
    EXPECT_EQ(PlayingMusic(), stage);
    EXPECT_EQ(CheckSoundHandlePlaying(titleMusic), 0);
    EXPECT_EQ(CheckSoundHandlePlaying(bossBreakSound), 0);
  }
}

TEST_F(GameMusicAndEffects, TheBossBreakSoundPlaysAtAStockLossAndAtTheDefeat) {
  PlaceBossAsLoaded(414, 255, 55, 94);
  for (int stocks : {2, 0}) {
    SCOPED_TRACE(stocks);
    StopSoundHandle(bossBreakSound);
    boss.stocks = stocks;
    boss.hp = 0.01;
    playerShots[0] = {.x = boss.centreX, .y = boss.centreY, .active = 1};
    MeasureShotDistances();
    ApplyShotHits();
    EXPECT_EQ(CheckSoundHandlePlaying(bossBreakSound), 1);
    EXPECT_EQ(CheckSoundHandlePlaying(hitSound), 0);
  }
  EXPECT_EQ(boss.alive, 0);
}

}  // namespace
