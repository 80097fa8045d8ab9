// Resetting the pools, loading the bullet pictures and spawning.
#include "bullet_pools.h"

#include "assets/picture_cache.h"
#include "common/game_state.h"

namespace {

// Only the reset sets vy, so a shot keeps this upward speed of 20 pixels a frame unless its
// spawner writes vy.
constexpr double SHOT_SPEED_Y = -20.0;

// Age and kind are left as they were.
void ResetShotPool(BulletRecord (&pool)[SHOT_POOL_SIZE]) {
  for (BulletRecord& shot : pool) {
    shot.x = 0;
    shot.y = 0;
    shot.active = 0;
    shot.vx = 0;
    shot.vy = SHOT_SPEED_Y;
  }
}

// Kind is zeroed, so a bullet spawned without a kind is drawn as kind 0; positions and velocities
// keep old values.
void ResetEnemyPool(BulletRecord (&pool)[ENEMY_POOL_SIZE]) {
  for (BulletRecord& bullet : pool) {
    bullet.active = 0;
    bullet.age = 0;
    bullet.kind = 0;
  }
}

}  // namespace

// The scan starts at index 0, so low records are reused first; only the flag is set, and every
// other field keeps the last occupant's value unless the spawner writes it.
BulletRecord* SpawnBullet(BulletRecord* pool, int size) {
  for (int i = 0; i < size; ++i) {
    if (pool[i].active == 0) {
      pool[i].active = 1;
      return &pool[i];
    }
  }
  return nullptr;
}

// Unlike LoadBullets, this keeps ages and kinds and leaves the shots and circles alone.
void ClearEnemyPools() {
  BulletRecord* const pools[ENEMY_POOL_COUNT] = {enemyBulletsA, enemyBulletsB, enemyBulletsC, enemyBulletsD};
  for (BulletRecord* pool : pools) {
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) pool[i].active = 0;
  }
}

void LoadBullets() {
  ResetShotPool(playerShots);
  ResetShotPool(sideShots);
  ResetEnemyPool(enemyBulletsA);
  ResetEnemyPool(enemyBulletsB);
  ResetEnemyPool(enemyBulletsC);
  ResetEnemyPool(enemyBulletsD);
  for (BulletRecord& circle : magicCircles) circle.active = 0;
  // LoadPicture hands back cached handles, so running this before every battle loads each file
  // only once per run.
  smallBulletGraph = LoadPicture("Pict/Bullet/弾00.png");
  largeBulletGraph = LoadPicture("Pict/Bullet/弾00_1.png");
  roundBulletGraph = LoadPicture("Pict/Bullet/弾00_2.png");
  longBulletGraph = LoadPicture("Pict/Bullet/弾04.png");
  needleBulletGraph = LoadPicture("Pict/Bullet/弾02_0.png");
  blueStarGraph = LoadPicture("Pict/Bullet/star_blue.png");
  orangeStarGraph = LoadPicture("Pict/Bullet/star_orange.png");
  greenStarGraph = LoadPicture("Pict/Bullet/star_green.png");
}
