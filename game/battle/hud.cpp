// The HUD's pictures, pips and icons.
#include "hud.h"

#include <WqLib.h>

#include "assets/picture_cache.h"
#include "common/game_state.h"

namespace {

constexpr int FACE_X = 406;
constexpr int FACE_Y = 90;
constexpr double PIP_Y = 95;
constexpr double PLAYER_PIP_X = 355;
constexpr double BOSS_PIP_X = 486;
constexpr double PIP_SPACING = 11;
constexpr int ICON_Y = 140;
constexpr int STOCK_X = 495;
constexpr int BOMB_X = 365;
// Stock icons run right from x 495 and bomb icons left from x 365, 25 pixels apart; e.g. three
// bombs sit at 365, 340 and 315.
constexpr int ICON_SPACING = 25;

// Pips while i < HP, so ceil(HP) of them; a bar never shows more pips than
// its table holds, whatever the HP.
int PipCount(double hp) {
  // For HP 2.3, the count passes 0, 1 and 2 and stops at 3; an HP of 0 or less gives no pips.
  int count = 0;
  while (count < HUD_PIP_COUNT && count < hp) ++count;
  return count;
}

void LayoutPips(HudPip (&pips)[HUD_PIP_COUNT], double hp, double firstX, double spacing) {
  // Only the first PipCount entries are placed; the rest keep old places, which DrawPips never
  // reads.
  for (int i = 0; i < PipCount(hp); ++i) {
    pips[i].x = firstX + spacing * i;
    pips[i].y = PIP_Y;
  }
}

void DrawPips(const HudPip (&pips)[HUD_PIP_COUNT], double hp) {
  for (int i = 0; i < PipCount(hp); ++i) {
    // Every pip uses entry 0's graph, the only entry LoadHud sets.
    DrawGraph(static_cast<int>(pips[i].x), static_cast<int>(pips[i].y), pips[0].graph, 1);
  }
}

}  // namespace

void LoadHud() {
  playerHpPips[0].graph = LoadPicture("Pict/Other/HP.png");
  stockGraph = LoadPicture("Pict/Other/sutokku2.png");
  bombGraph = LoadPicture("Pict/Other/bomb.png");
  bossHpPips[0].graph = LoadPicture("Pict/Other/eneHP.png");
}

void LayoutHudPips() {
  // The negative spacing lays the player's pips leftward from x 355, so the two bars grow away
  // from each other on both sides of the face at x 406.
  LayoutPips(playerHpPips, player.hp, PLAYER_PIP_X, -PIP_SPACING);
  LayoutPips(bossHpPips, boss.hp, BOSS_PIP_X, PIP_SPACING);
}

void DrawHud() {
  DrawGraph(FACE_X, FACE_Y, bossFaceGraph, 1);
  DrawPips(playerHpPips, player.hp);
  DrawPips(bossHpPips, boss.hp);
  for (int i = 0; i < boss.stocks; ++i) DrawGraph(STOCK_X + ICON_SPACING * i, ICON_Y, stockGraph, 1);
  for (int i = 0; i < bombs; ++i) DrawGraph(BOMB_X - ICON_SPACING * i, ICON_Y, bombGraph, 1);
}
