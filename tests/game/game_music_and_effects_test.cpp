// Which music each stage's battle starts, and the boss-break sound at a
// stock loss and at the boss's defeat.
#include "battle/hit_tests.h"
#include "bosses/boss_battles.h"
#include "game_sound_fixture.h"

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
