// One frame of motion for every pool: straight flight, the homing turns of
// pool C and the side shots, the side shots' life, and the bounds outside
// which a record is dropped.
#include <cmath>

#include "bullet_pools.h"
#include "common/angles.h"
#include "common/game_state.h"
#include "homing_turn.h"

namespace {

constexpr double PLAYER_SHOT_TOP = 171.0;
constexpr double ENEMY_TOP = 171.0;
constexpr double ENEMY_BOTTOM = 810.0;
constexpr double ENEMY_RIGHT = 867.0;
constexpr double SMALL_BULLET_LEFT = 20.0;  // pools A and D
constexpr double LARGE_BULLET_LEFT = 25.0;  // pool B
constexpr double HOMING_LEFT = -10.0;       // pool C: no top or right bound
constexpr double HOMING_BOTTOM = 840.0;
constexpr double HOMING_BULLET_TURN = PI_APPROX / 150;
constexpr double SIDE_SHOT_TURN = PI_APPROX / 9;
constexpr int SIDE_SHOT_LIFE = 120;

void Fly(BulletRecord& record) {
  record.x = record.x + record.vx;
  record.y = record.y + record.vy;
}

bool OutsidePlayfield(const BulletRecord& record, double left) {
  return record.x <= left || record.y >= ENEMY_BOTTOM || record.x >= ENEMY_RIGHT || record.y <= ENEMY_TOP;
}

// Pools A and D: leaving frees the record and keeps its age.
void MoveSmallBullets(BulletRecord (&pool)[ENEMY_POOL_SIZE]) {
  for (BulletRecord& bullet : pool) {
    if (bullet.active == 0) continue;
    Fly(bullet);
    if (OutsidePlayfield(bullet, SMALL_BULLET_LEFT)) bullet.active = 0;
  }
}

// Every record turns, active or not; afterwards each record's angle is the
// direction opposite to its motion.
template <typename MoveActive>
void MoveHomingPool(BulletRecord* pool, int size, double targetX, double targetY, double limit, MoveActive moveActive) {
  for (int i = 0; i < size; ++i) {
    BulletRecord& record = pool[i];
    TurnHoming(record, targetX, targetY, limit);
    if (record.active != 0) moveActive(record);
    record.angle = std::atan2(-record.vy, -record.vx);
  }
}

}  // namespace

void MoveShotsAndBullets() {
  player.centreX = player.x + player.width / 2;
  player.centreY = player.y + player.height / 2;

  for (BulletRecord& shot : playerShots) {
    if (shot.active == 0) continue;
    shot.y = shot.y + shot.vy;
    if (shot.y < PLAYER_SHOT_TOP) shot.active = 0;
  }

  for (BulletRecord& bullet : enemyBulletsB) {
    if (bullet.active == 0) continue;
    Fly(bullet);
    if (OutsidePlayfield(bullet, LARGE_BULLET_LEFT)) {
      bullet.age = 0;
      bullet.active = 0;
    }
  }

  MoveHomingPool(enemyBulletsC, ENEMY_POOL_SIZE, player.centreX, player.centreY, HOMING_BULLET_TURN,
                 [](BulletRecord& bullet) {
                   Fly(bullet);
                   if (bullet.x <= HOMING_LEFT || bullet.y >= HOMING_BOTTOM) bullet.active = 0;
                 });

  MoveHomingPool(sideShots, SHOT_POOL_SIZE, boss.centreX, boss.centreY, SIDE_SHOT_TURN, [](BulletRecord& shot) {
    shot.age = shot.age + 1;
    Fly(shot);
    if (shot.age == SIDE_SHOT_LIFE) {
      shot.age = 0;
      shot.active = 0;
    }
  });

  MoveSmallBullets(enemyBulletsA);
  MoveSmallBullets(enemyBulletsD);

  for (BulletRecord& circle : magicCircles) {
    if (circle.active == 0) continue;
    if (circle.moveMode == 0) {
      Fly(circle);
    } else if (circle.moveMode != 1) {
      circle.moveMode = 0;  // an unknown mode stands still for this frame
    }
  }
}
