// The stage loaders and the start geometry.
#include "stage_loaders.h"

#include "assets/picture_cache.h"
#include "common/game_state.h"

namespace {

// One stage's picture paths; STAGE_ASSETS holds one per stage, read at index stage minus 1, so
// loaders only take stages 1 to 6.
struct StageAssets {
  const char* bossPicture;
  const char* facePicture;
  const char* dialogue[DIALOGUE_PICTURE_COUNT];
  const char* clearPicture;
};

// The boss's top-left corner, size and centre for one stage, copied field by field into the boss
// by PlaceBoss.
struct BossBox {
  double x;
  double y;
  int width;
  int height;
  double centreX;
  double centreY;
};

// The dialogue paths are loaded into dialoguePictures in slot order, so a stage's slot order here
// is the order its dialogue sees.
constexpr StageAssets STAGE_ASSETS[STAGE_COUNT] = {
    {"Pict/Chara/すいせい4.png",
     "Pict/Other/meru.png",
     {"Pict/Backgraund/kaiwa_meru_a.png", "Pict/Backgraund/kaiwa_meru_b.png", "Pict/Backgraund/kaiwa_meru_c.png",
      "Pict/Backgraund/kaiwa_meru_d.png"},
     "Pict/Backgraund/clear_meru.png"},
    // Stage 2 holds its b picture in slot 0 and its a picture in slot 1.
    {"Pict/Chara/きんせい.png",
     "Pict/Other/wenu.png",
     {"Pict/Backgraund/kaiwa_wenu_b.png", "Pict/Backgraund/kaiwa_wenu_a.png", "Pict/Backgraund/kaiwa_wenu_c.png",
      "Pict/Backgraund/kaiwa_wenu_d.png"},
     "Pict/Backgraund/clear_wenu.png"},
    {"Pict/Chara/ちきゅう.png",
     "Pict/Other/tera.png",
     {"Pict/Backgraund/kaiwa_tra_a.png", "Pict/Backgraund/kaiwa_tra_b.png", "Pict/Backgraund/kaiwa_tra_c.png",
      "Pict/Backgraund/kaiwa_tra_d.png"},
     "Pict/Backgraund/clear_tra.png"},
    {"Pict/Chara/かせい.png",
     "Pict/Other/maru.png",
     {"Pict/Backgraund/kaiwa_maru_a.png", "Pict/Backgraund/kaiwa_maru_b.png", "Pict/Backgraund/kaiwa_maru_c.png",
      "Pict/Backgraund/kaiwa_maru_d.png"},
     "Pict/Backgraund/clear_maru.png"},
    {"Pict/Chara/もくせい.png",
     "Pict/Other/yupi.png",
     {"Pict/Backgraund/kaiwa_yupi_a.png", "Pict/Backgraund/kaiwa_yupi_b.png", "Pict/Backgraund/kaiwa_yupi_c.png",
      "Pict/Backgraund/kaiwa_yupi_d.png"},
     "Pict/Backgraund/clear_yupi.png"},
    {"Pict/Chara/どせい.png",
     "Pict/Other/sato.png",
     {"Pict/Backgraund/kaiwa_sato_a.png", "Pict/Backgraund/kaiwa_sato_b.png", "Pict/Backgraund/kaiwa_sato_c.png",
      "Pict/Backgraund/kaiwa_sato_d.png"},
     "Pict/Backgraund/clear_sato.png"},
};

// Stages 2 to 6; stage 1 starts from the start geometry.
constexpr BossBox BOSS_BOXES[STAGE_COUNT] = {
    {},
    {227.0, 275.0, 226, 251, 340.0, 400.0},
    {381.0, 332.0, 226, 251, 494.0, 457.0},
    {226.0, 300.0, 58, 89, 255.0, 344.0},
    {287.0, 222.0, 226, 251, 400.0, 347.0},
    {387.0, 200.0, 226, 251, 500.0, 325.0},
};

// Every stage's boss starts with these, whatever the previous battle left.
constexpr double BOSS_START_HP = 30.0;
constexpr int BOSS_START_STOCKS = 3;
constexpr int START_BOSS_WIDTH = 55;
constexpr int START_BOSS_HEIGHT = 94;
constexpr double START_BOSS_Y = 255.0;
constexpr double START_BOSS_CENTRE_Y = 302.0;
constexpr double START_PLAYER_Y = 751.0;
// With SCREEN_WIDTH 882 this is 441.
constexpr int SCREEN_MIDDLE_X = SCREEN_WIDTH / 2;

void PlaceBoss(const BossBox& box) {
  boss.x = box.x;
  boss.y = box.y;
  boss.width = box.width;
  boss.height = box.height;
  boss.centreX = box.centreX;
  boss.centreY = box.centreY;
}

// Loads the boss's picture and sets up a fresh boss; stages 1 to 4 also
// restart its counters, stages 5 and 6 keep what the last battle left.
void StartBoss(int stage) {
  boss.graph = LoadPicture(STAGE_ASSETS[stage - 1].bossPicture);
  // Stage 1 takes the start geometry, so its empty BOSS_BOXES entry is never read.
  if (stage == 1) {
    ResetBossStartGeometry();
  } else {
    PlaceBoss(BOSS_BOXES[stage - 1]);
  }
  boss.hp = BOSS_START_HP;
  boss.stocks = BOSS_START_STOCKS;
  boss.alive = 1;
  // Phase 0 lets the first stock routine run its own set-up on the first battle frame.
  boss.phase = 0;
  if (stage <= 4) {
    boss.frameCounter = 0;
    boss.patternFrame = 0;
  }
}

void LoadStagePictures(int stage) {
  const StageAssets& assets = STAGE_ASSETS[stage - 1];
  bossFaceGraph = LoadPicture(assets.facePicture);
  for (int slot = 0; slot < DIALOGUE_PICTURE_COUNT; ++slot) {
    // Stage 2's swapped paths stay swapped here, its b picture in dialoguePictures[0].
    dialoguePictures[slot] = LoadPicture(assets.dialogue[slot]);
  }
  clearGraph = LoadPicture(assets.clearPicture);
}

// What every stage loader does; the first dialogue step is 0.
void LoadStage(int stage) {
  StartBoss(stage);
  // Set after StartBoss and before the pictures; stage 1's loader sets its own start value
  // instead.
  dialogueIndex = 0;
  LoadStagePictures(stage);
}

}  // namespace

void ResetBossStartGeometry() {
  boss.y = START_BOSS_Y;
  boss.centreY = START_BOSS_CENTRE_Y;
  boss.width = START_BOSS_WIDTH;
  boss.height = START_BOSS_HEIGHT;
  // Integer halving: 441 - 55 / 2 gives 441 - 27 = 414, and the centre below gives 414 + 27 = 441.
  boss.x = SCREEN_MIDDLE_X - START_BOSS_WIDTH / 2;
  boss.centreX = boss.x + START_BOSS_WIDTH / 2;
}

void ResetStartGeometry() {
  ResetBossStartGeometry();
  // The player's width must already be set; the result is truncated to a whole number by the
  // integer halving.
  player.x = SCREEN_MIDDLE_X - player.width / 2;
  player.y = START_PLAYER_Y;
}

void LoadStage1() {
  StartBoss(1);
  // The stage-1 dialogue opens with two steps before step 0.
  dialogueIndex = -2;
  // Only stage 1 loads the player's dialogue picture and the dialogue backdrop; the later loaders
  // leave these handles as they are.
  playerDialogueGraph = LoadPicture("Pict/Backgraund/kaiwa_sore.png");
  dialogueBackdropGraph = LoadPicture("Pict/Backgraund/backgraund_kaiwa.png");
  LoadStagePictures(1);
}

void LoadStage2() { LoadStage(2); }

void LoadStage3() {
  LoadStage(3);
  // Stage 3 restarts the shared spin angle from 0; stages 4 and 5 go on from whatever value it
  // last held.
  spinAngle = 0.0;
}

void LoadStage4() { LoadStage(4); }

void LoadStage5() { LoadStage(5); }

// Only the first four magic circles are set up; the other sixteen keep
// what they hold.
void LoadStage6() {
  LoadStage(6);
  for (int i = 0; i < 4; ++i) {
    BulletRecord& circle = magicCircles[i];
    // A circle's kind is its graph handle, loaded once for each of the four circles.
    circle.kind = LoadPicture("Pict/Other/magic_circuit02_2.png");
    // The chained assignment zeroes position and velocity; active stays 0 so nothing shows until a
    // stock's set-up turns the circle on.
    circle.x = circle.y = circle.vx = circle.vy = 0.0;
    circle.active = 0;
  }
}
