/*
 * Runs the game's WinMain inside the test process on the virtual clock, feeding it a replay script
 * and, when asked, capturing frames into the data tree's captures folder. The frame-hook helpers
 * steer a run by rewriting scene state: SkipConversation jumps a dialogue to its last step, and
 * WinBattle ends a battle scene. Environment variables and the working directory are set for the
 * whole process.
 */
#include "game/in_process_game.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/game_state.h"
#include "game_entry.h"
#include "platform/control/control.h"
#include "screens/dialogue_scripts.h"
#include "screens/ending.h"

namespace gametest {

int RunGameInProcess(const GameDataTree& tree, const std::string& inputScript, const std::string& captureFrames,
                     FrameHook hook) {
  // The control rather than WQ_VIRTUAL_CLOCK, which the layer reads once
  // per process and an earlier test may have read already.
  WqControlEnableVirtualClock(true);
  const std::filesystem::path script = tree.path() / "replay.txt";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the game reads it.
  std::ofstream(script) << inputScript;
  setenv("WQ_INPUT_SCRIPT", script.c_str(), 1);
  if (!captureFrames.empty()) {
    std::filesystem::create_directories(tree.path() / "captures");
    setenv("WQ_CAPTURE_FRAMES", captureFrames.c_str(), 1);
    setenv("WQ_CAPTURE_DIR", (tree.path() / "captures").c_str(), 1);
  }
  // The game runs with the tree as its working directory; if the change fails, it returns -1
  // without starting.
  if (chdir(tree.path().c_str()) != 0) return -1;
  SetFrameHook(hook);
  return WinMain(nullptr, nullptr, nullptr, 0);
}

void SkipConversation() {
  const bool dialogueScene = sceneNumber >= 3 && sceneNumber <= 25 && sceneNumber % 2 == 1;
  if (dialogueScene) {
    // Scene 3 (3 % 4 == 3) is stage 1 before its battle, scene 5 is stage 1 after it, and scene 7
    // is stage 2 before.
    const int stage = (sceneNumber + 1) / 4;
    const DialogueScript& script =
        StageDialogue(stage, sceneNumber % 4 == 3 ? DialogueMoment::BeforeBattle : DialogueMoment::AfterBattle);
    dialogueIndex = script.firstIndex + script.stepCount - 1;
  }
  // In scene 27 the index is only raised to the staff step, never lowered.
  if (sceneNumber == 27 && dialogueIndex < ENDING_LOAD_STAFF_STEP) dialogueIndex = ENDING_LOAD_STAFF_STEP;
}

void WinBattle() {
  const bool battleScene = sceneNumber >= 4 && sceneNumber <= 24 && sceneNumber % 4 == 0;
  if (!battleScene) return;
  boss.alive = 0;
  dialogueIndex = 0;
  // Scene 8 becomes 9, the after-battle dialogue of stage 2.
  sceneNumber = sceneNumber + 1;
}

void SkipConversationsAndBattles() {
  SkipConversation();
  WinBattle();
}

std::filesystem::path CapturedFrame(const GameDataTree& tree, int frame) {
  char name[32];
  // Frame 30 gives frame_000030.png.
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  return tree.path() / "captures" / name;
}

}  // namespace gametest
