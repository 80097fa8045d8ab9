// The battle clock, the score line and the stage-clear screen.
#include <WqLib.h>

#include "battle/hud.h"
#include "common/game_state.h"
#include "screen_waits.h"

namespace {

constexpr int FRAMES_PER_SECOND = 60;
constexpr int PAR_SECONDS = 180;
constexpr int TIME_BONUS_PER_SECOND = 5000;
constexpr double HP_BONUS_PER_POINT = 15000.0;

std::uint32_t HudTextColour() { return MakeColor(241, 255, 143); }

void DrawHudNumber(int x, int y, int value) { DrawTextFormatWithFont(x, y, HudTextColour(), hudFont, "%d", value); }

void DrawHudLabel(int x, int y, const char* label) {
  DrawTextFormatWithFont(x, y, HudTextColour(), hudFont, "%s", label);
}

}  // namespace

// frames counts from 0 to 59 and wraps to 0 on reaching 60, adding one to seconds, so seconds
// counts battle time at 60 calls a second.
void TickClockAndDrawScore() {
  battleClock.frames = battleClock.frames + 1;
  if (battleClock.frames == FRAMES_PER_SECOND) {
    battleClock.seconds = battleClock.seconds + 1;
    battleClock.frames = 0;
  }
  DrawTextFormatWithFont(55, 56, HudTextColour(), hudFont, "SCORE  %d", score);
}

// A battle longer than the par time gives a negative time bonus.
void AddStageClearBonuses() {
  // With 150 seconds taken the time bonus is 30 × 5000 = 150000; an HP of 2.5 gives 37500, the
  // cast dropping any fraction.
  timeBonus = (PAR_SECONDS - battleClock.seconds) * TIME_BONUS_PER_SECOND;
  hpBonus = static_cast<int>(player.hp * HP_BONUS_PER_POINT);
  score = score + hpBonus + timeBonus;
}

void ShowStageClear() {
  // The bonuses are added before drawing so that TOTAL SCORE already includes them.
  AddStageClearBonuses();

  DrawGraph(0, 0, clearGraph, 1);
  DrawTextFormatWithFont(40, 40, HudTextColour(), bannerFont, "STAGE CLEAR!!");
  DrawHudLabel(80, 160, "TIME BONUS");
  // The number beside TIME BONUS is the seconds taken; the bonus itself is drawn on the row below
  // it.
  DrawHudNumber(350, 160, battleClock.seconds);
  DrawHudNumber(300, 260, timeBonus);
  DrawHudLabel(80, 320, "HP BONUS");
  DrawTextFormatWithFont(350, 320, HudTextColour(), hudFont, "%.0f", player.hp);
  DrawHudNumber(300, 420, hpBonus);
  DrawHudLabel(80, 500, "TOTAL SCORE");
  DrawHudNumber(300, 600, score);
  DrawTextFormat(660, 780, HudTextColour(), "PRESS ANY KEY");

  // Cleared only after drawing, so the screen shows this stage's figures; each clear also grants
  // one bomb.
  battleClock.seconds = 0;
  bombs = bombs + 1;
  hpBonus = 0;
  timeBonus = 0;
  ShowAndWaitAnyKey();
}
