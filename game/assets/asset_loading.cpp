// Loading the game's sounds and effect pictures, and forgetting them.
#include "asset_loading.h"

#include <WqLib.h>

#include "common/game_state.h"
#include "picture_cache.h"

namespace {

// Every sound goes through this one call, so all of them load with the same arguments; the
// returned handle is stored as it is, without a check.
int LoadGameSound(const char* fileName) { return LoadSound(fileName, 3, -1); }

// Each explosion frame is a 192 by 192 cell, cut from one row, so 16 frames need a strip 16 × 192
// = 3072 pixels wide.
constexpr int EXPLOSION_CELL_SIZE = 192;

// Set once the strip is cut and cleared only by ForgetLoadedGraphs, so the strip is cut at most
// once while the library lives.
bool g_effectGraphsLoaded = false;

}  // namespace

void LoadSounds() {
  cursorSound = LoadGameSound("Sound/SE/cursor04.wav");
  hitSound = LoadGameSound("Sound/SE/hit68.wav");
  warpSound = LoadGameSound("Sound/SE/warp02.wav");
  bossBreakSound = LoadGameSound("Sound/SE/power11.wav");
  bombSound = LoadGameSound("Sound/SE/power32.wav");
  stageMusic[0] = LoadGameSound("Sound/BGM/game_vorlenta_1_battle34.wav");
  stageMusic[1] = LoadGameSound("Sound/BGM/game_vorlenta_1_battle09.ogg");
  stageMusic[2] = LoadGameSound("Sound/BGM/game_vorlenta_1_battle15.ogg");
  stageMusic[3] = LoadGameSound("Sound/BGM/game_vorlenta_1_battle14.ogg");
  stageMusic[4] = LoadGameSound("Sound/BGM/game_vorlenta_2_boss07.ogg");
  stageMusic[5] = LoadGameSound("Sound/BGM/game_vorlenta_9_medley02.ogg");
  titleMusic = LoadGameSound("Sound/BGM/game_vorlenta_4_field11.ogg");
  gameOverMusic = LoadGameSound("Sound/BGM/game_vorlenta_9_jingle08.ogg");
}

// Cut once per run and kept for every later game, like every picture.
void LoadEffectGraphs() {
  if (g_effectGraphsLoaded) return;
  LoadDivGraph("Pict/Effect/explosion1_1a.png", EXPLOSION_FRAME_COUNT, EXPLOSION_FRAME_COUNT, 1, EXPLOSION_CELL_SIZE,
               EXPLOSION_CELL_SIZE, explosionFrames, 0);
  g_effectGraphsLoaded = true;
}

void ForgetLoadedGraphs() {
  // Cleared so the next LoadEffectGraphs cuts the strip anew, as the old frame handles ended with
  // the library.
  g_effectGraphsLoaded = false;
  ForgetPictures();
}
