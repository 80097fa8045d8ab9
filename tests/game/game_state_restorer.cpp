// Puts the game back, after each test, as the program starts: every global
// zero, the random sequence at its start, no frame hook, and no graph
// remembered from a library that has ended. Tests run the game's entry and
// its scenes many times in one process, where the program runs them once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "assets/asset_loading.h"
#include "common/game_rand.h"
#include "common/game_state.h"
#include "frame_loop.h"
#include "support/process_state_restorer.h"

namespace {

template <typename... Globals>
void Zero(Globals&... globals) {
  static_assert((std::is_trivially_copyable_v<Globals> && ...));
  (std::memset(&globals, 0, sizeof globals), ...);
}

void ZeroGameGlobals() {
  Zero(player, boss, explosions, explosionFrames, enemyBulletsA, enemyBulletsB, enemyBulletsC, enemyBulletsD,
       playerShots, sideShots, magicCircles, bulletDistSq, shotDistSq, playerHpPips, bossHpPips, titleMenu, keyHold,
       dialoguePictures, stageMusic);
  Zero(sceneNumber, score, bombs, dialogueIndex, dialogueTimer, battleClock, timeBonus, hpBonus, spinAngle, fireCounter,
       firstFrameWaitDone, titleMenuIndex, titleMusicStarted, gameOverMusicStarted, scrollX, scrollY);
  Zero(titleGraph, sideFrameGraph, cursorGraph, hudFont, bannerFont, dialogueFont, backgroundGraph, shotGraph,
       smallBulletGraph, largeBulletGraph, roundBulletGraph, longBulletGraph, needleBulletGraph, blueStarGraph,
       orangeStarGraph, greenStarGraph, stockGraph, bombGraph, bossFaceGraph, clearGraph, playerDialogueGraph,
       dialogueBackdropGraph, staffGraph, endGraph, gameOverGraph);
  Zero(cursorSound, hitSound, warpSound, bossBreakSound, bombSound, titleMusic, gameOverMusic);
}

class GameStateRestorer : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo&) override {
    ZeroGameGlobals();
    RestartGameRand();
    SetFrameHook(nullptr);
    ForgetLoadedGraphs();
  }
};

[[maybe_unused]] const bool registered = [] {
  wqtest::AddStateRestorer(std::make_unique<GameStateRestorer>());
  return true;
}();

}  // namespace
