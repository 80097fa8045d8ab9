// The ending's conversation, staff pages and end picture.
#include "ending.h"

#include <WqLib.h>

#include "assets/picture_cache.h"
#include "common/game_state.h"
#include "screen_waits.h"

namespace {

// The heading stands at (80, 180); entry i stands at x 120 and y 380 + 60 × i, so a page's two
// entries are at y 380 and 440.
constexpr int HEADING_X = 80;
constexpr int HEADING_Y = 180;
constexpr int ENTRY_X = 120;
constexpr int FIRST_ENTRY_Y = 380;
constexpr int ENTRY_SPACING = 60;

void DrawStaffText(int x, int y, const char* text) {
  DrawTextWithFont(x, y, text, MakeColor(241, 255, 143), hudFont, 0, 0);
}

// The page is shown for its whole time, not only after it.
void ShowStaffPage(const StaffPage& page) {
  DrawGraph(0, 0, staffGraph, 1);
  DrawStaffText(HEADING_X, HEADING_Y, page.heading);
  for (int i = 0; i < STAFF_PAGE_MAX_ENTRIES && page.entries[i] != nullptr; ++i) {
    DrawStaffText(ENTRY_X, FIRST_ENTRY_Y + ENTRY_SPACING * i, page.entries[i]);
  }
  ShowAndWaitMilliseconds(STAFF_PAGE_MS);
}

}  // namespace

// dialogueIndex 0 to 3 runs the conversation, which advances on Enter; 4 loads the staff
// background; 5 to 8 each show one page, blocking 3 seconds inside a single frame (7 shows
// staffPages[2]); 9 loads the end picture and switches to scene 28.
void RunEnding() {
  dialogueTimer = dialogueTimer + 1;
  const int step = dialogueIndex;
  if (step >= 0 && step < ENDING_CONVERSATION_STEPS) {
    RunDialogueStep(endingConversation[step]);
  } else if (step == ENDING_LOAD_STAFF_STEP) {
    staffGraph = LoadPicture("Pict/Backgraund/staff.png");
    dialogueIndex = dialogueIndex + 1;
  } else if (step >= ENDING_FIRST_PAGE_STEP && step < ENDING_FIRST_PAGE_STEP + STAFF_PAGE_COUNT) {
    ShowStaffPage(staffPages[step - ENDING_FIRST_PAGE_STEP]);
    dialogueIndex = dialogueIndex + 1;
  } else if (step == ENDING_LAST_STEP) {
    endGraph = LoadPicture("Pict/Backgraund/end.png");
    sceneNumber = END_PICTURE_SCENE;
  }
}
