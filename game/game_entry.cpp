// WinMain: the game's entry point.
#include "game_entry.h"

#include <WqLib.h>

#include "assets/asset_loading.h"
#include "common/game_state.h"
#include "frame_loop.h"
#include "screens/title_menu.h"

namespace {

constexpr int SCREEN_COLOR_BITS = 32;
constexpr int SCREEN_REFRESH_RATE = 60;

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ChangeWindowMode(1);
  // Without the framework there is no window to run in: the log holds the
  // reason, and the exit code tells whoever started the game. A start
  // stopped on request (a signal, the window closed) is an ordinary end.
  if (StartLibrary() != 0) return PumpMessages() == -1 ? 0 : 1;
  SelectDrawTarget(-2);
  SetArchiveKey(GAME_ARCHIVE_KEY);
  SetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_COLOR_BITS, SCREEN_REFRESH_RATE);
  sceneNumber = 0;
  LoadTitle();
  LoadSounds();

  RunFrameLoop();

  EndLibrary();
  ForgetLoadedGraphs();
  return 0;
}
