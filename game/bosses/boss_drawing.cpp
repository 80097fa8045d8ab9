// Drawing the boss in battle and dialogue scenes.
#include "boss_drawing.h"

#include <WqLib.h>

#include "common/game_state.h"

namespace {

constexpr double MARKER_HALF_WIDTH = 33.0;
constexpr int MARKER_Y = 785;
constexpr int SCENES_PER_STAGE = 4;  // a battle scene is a multiple of 4

}  // namespace

void DrawBoss() {
  if (boss.alive != 1) return;
  DrawGraphRotated(static_cast<int>(boss.centreX), static_cast<int>(boss.centreY), 1.0, 0.0, boss.graph, 1, 0);
  if (sceneNumber % SCENES_PER_STAGE == 0) {
    DrawTextFormat(static_cast<int>(boss.centreX - MARKER_HALF_WIDTH), MARKER_Y, MakeColor(255, 0, 0), "*ENEMY*");
  }
}
