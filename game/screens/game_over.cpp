// Starting the game-over jingle.
#include "game_over.h"

#include <WqLib.h>

#include "common/game_state.h"

void StartGameOverMusic() {
  for (int music : stageMusic) StopSoundHandle(music);
  StopSoundHandle(titleMusic);
  StopSoundHandle(gameOverMusic);
  // gameOverMusicStarted is cleared only by ResetGame here, so the jingle starts on the first call
  // of each game.
  if (gameOverMusicStarted == 0) {
    PlaySoundHandle(gameOverMusic, 3, 1);
    gameOverMusicStarted = 1;
  }
}
