// The player's start state and its movement.
#include <cmath>

#include "assets/picture_cache.h"
#include "common/angles.h"
#include "common/game_state.h"
#include "common/key_codes.h"
#include "common/key_hold.h"
#include "player.h"

namespace {

constexpr double DIAGONAL_ANGLE = PI_APPROX / 4;
constexpr double START_Y = 751.0;
constexpr double START_CENTRE_Y = 775.0;
constexpr double FULL_HP = 30.0;

struct Direction {
  double x;
  double y;
};

// The first of the eight directions whose keys are held, in the order
// up-right, down-right, up-left, down-left, right, left, up, down; false
// when no arrow key is held.
bool ChooseDirection(Direction* direction) {
  const double c = std::cos(DIAGONAL_ANGLE);
  const double s = std::sin(DIAGONAL_ANGLE);
  const bool up = KeyHeld(KEY_UP);
  const bool down = KeyHeld(KEY_DOWN);
  const bool left = KeyHeld(KEY_LEFT);
  const bool right = KeyHeld(KEY_RIGHT);
  if (up && right) *direction = {c, -s};
  else if (down && right) *direction = {c, s};
  else if (up && left) *direction = {-c, -s};
  else if (down && left) *direction = {-c, s};
  else if (right) *direction = {1.0, 0.0};
  else if (left) *direction = {-1.0, 0.0};
  else if (up) *direction = {0.0, -1.0};
  else if (down) *direction = {0.0, 1.0};
  else return false;
  return true;
}

void Step(const Direction& direction, double length) {
  player.x = player.x + length * direction.x;
  player.y = player.y + length * direction.y;
}

}  // namespace

void ResetPlayer() {
  player.graph = LoadPicture("Pict/Chara/それいゆ.png");
  player.y = START_Y;
  player.alive = 1;
  player.width = PLAYER_WIDTH;
  player.height = PLAYER_HEIGHT;
  player.x = SCREEN_WIDTH / 2 - PLAYER_WIDTH / 2;
  player.centreX = player.x + PLAYER_WIDTH / 2;
  player.centreY = START_CENTRE_Y;
  player.hp = FULL_HP;
  shotGraph = LoadPicture("Pict/Bullet/tama01.png");
  backgroundGraph = LoadPicture("Pict/Backgraund/backgraund_new.png");
  firstFrameWaitDone = 0;
}

// Slow movement steps back first and then forward, as two separate
// additions, so the net step is 3.0 up to the rounding of both.
void MovePlayer() {
  Direction direction;
  if (!ChooseDirection(&direction)) return;
  if (KeyHeld(KEY_SLOW)) Step(direction, -PLAYER_SLOW_BACK_STEP);
  Step(direction, PLAYER_SPEED);
}

void ClampPlayer() {
  if (player.x + player.width >= PLAYFIELD_RIGHT) player.x = PLAYFIELD_RIGHT - player.width;
  if (player.y + player.height >= PLAYFIELD_BOTTOM) player.y = PLAYFIELD_BOTTOM - player.height;
  if (player.x <= PLAYFIELD_LEFT) player.x = PLAYFIELD_LEFT;
  if (player.y <= PLAYFIELD_TOP) player.y = PLAYFIELD_TOP;
}
