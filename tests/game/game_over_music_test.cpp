// The game-over music: every piece of music stops before the jingle
// starts.
#include "game_sound_fixture.h"
#include "screens/game_over.h"

namespace {

class GameOverMusic : public GameSoundTest {};

TEST_F(GameOverMusic, StopsAllMusicThenLoopsTheJingle) {
  ASSERT_EQ(PlaySoundHandle(stageMusic[3], 3, 1), 0);
  ASSERT_EQ(PlaySoundHandle(titleMusic, 3, 1), 0);
  StartGameOverMusic();
  for (int music : stageMusic) EXPECT_EQ(CheckSoundHandlePlaying(music), 0);
  EXPECT_EQ(CheckSoundHandlePlaying(titleMusic), 0);
  EXPECT_EQ(CheckSoundHandlePlaying(gameOverMusic), 1);
  EXPECT_EQ(gameOverMusicStarted, 1);

  // The next game's game over starts it again from the top.
  StopSoundHandle(gameOverMusic);
  gameOverMusicStarted = 0;
  StartGameOverMusic();
  EXPECT_EQ(CheckSoundHandlePlaying(gameOverMusic), 1);
}

}  // namespace
