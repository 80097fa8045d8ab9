// The HP bars, the battle clock and the stage-clear bonuses.
#include "battle/hud.h"
#include "battle_fixture.h"

namespace {

class Hud : public BattleTest {};

// A bar shows ceil(HP) pips, never more than the table holds; pips beyond
// the count keep their old places.
TEST_F(Hud, BarsLayOutOnePipPerStartedHitPoint) {
  struct PipCase {
    double hp;
    int pips;
  };
  // 29.95 and 0.02 round up to 30 and 1 pips, zero or negative HP lays none, and 31 or 1e9 stop at
  // the table's 30.
  const PipCase cases[] = {{30.0, 30}, {29.95, 30}, {29.0, 29}, {0.02, 1}, {0.0, 0}, {-1.0, 0}, {31.0, 30}, {1e9, 30}};
  for (const PipCase& pip : cases) {
    SCOPED_TRACE(pip.hp);
    // Unplaced marks, so a pip this call leaves alone is not counted; the count stops at the first
    // pip whose y is not 95.
    for (HudPip& p : playerHpPips) p.x = p.y = -1;
    for (HudPip& p : bossHpPips) p.x = p.y = -1;
    player.hp = pip.hp;
    boss.hp = pip.hp;
    LayoutHudPips();
    int laid = 0;
    while (laid < HUD_PIP_COUNT && playerHpPips[laid].y == 95) ++laid;
    EXPECT_EQ(laid, pip.pips);
    laid = 0;
    while (laid < HUD_PIP_COUNT && bossHpPips[laid].y == 95) ++laid;
    EXPECT_EQ(laid, pip.pips);
  }
  // Both bars step 11 apart over 30 pips: the player's runs leftward from 355 to 36, the boss's
  // rightward from 486 to 805.
  EXPECT_EQ(playerHpPips[0].x, 355.0);
  EXPECT_EQ(playerHpPips[29].x, 36.0);
  EXPECT_EQ(bossHpPips[0].x, 486.0);
  EXPECT_EQ(bossHpPips[29].x, 805.0);
}

TEST_F(Hud, TheClockCountsSecondsOf60Frames) {
  // At frame 58, one tick reaches 59, and the next wraps the frames to 0 and moves the seconds
  // from 7 to 8.
  battleClock = {58, 7};
  TickClockAndDrawScore();
  EXPECT_EQ(battleClock.frames, 59);
  EXPECT_EQ(battleClock.seconds, 7);
  TickClockAndDrawScore();
  EXPECT_EQ(battleClock.frames, 0);
  EXPECT_EQ(battleClock.seconds, 8);
}

TEST_F(Hud, StageClearBonusesFromTimeAndHp) {
  struct BonusCase {
    int seconds;
    double hp;
    int timeBonus, hpBonus;
  };
  // The time bonus falls 5000 a second from 900000, so 60 s gives 600000 and 181 s goes negative;
  // the HP bonus is 15000 per HP truncated, so 0.99999 gives 14999.
  const BonusCase cases[] = {
      {60, 30.0, 600000, 450000},
      {181, 30.0, -5000, 450000},
      {0, 0.99999, 900000, 14999},
      {180, 12.5, 0, 187500},
  };
  for (const BonusCase& bonus : cases) {
    SCOPED_TRACE(bonus.seconds);
    // A starting score of 1000 shows that the bonuses are added to it.
    score = 1000;
    battleClock.seconds = bonus.seconds;
    player.hp = bonus.hp;
    AddStageClearBonuses();
    EXPECT_EQ(timeBonus, bonus.timeBonus);
    EXPECT_EQ(hpBonus, bonus.hpBonus);
    EXPECT_EQ(score, 1000 + bonus.timeBonus + bonus.hpBonus);
  }
}

}  // namespace
