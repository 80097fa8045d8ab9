// Scrolling and drawing the playfield's background.
#include "background_scroll.h"

#include <WqLib.h>

#include "common/game_state.h"

namespace {

// The three copies stand at scrollY, scrollY − 624 and scrollY − 1248.
constexpr int COPY_SPACING = PLAYFIELD_BOTTOM - PLAYFIELD_TOP;  // 624
constexpr int SCROLL_STEP = 10;

}  // namespace

void ScrollBackground() {
  DrawGraph(scrollX, scrollY, backgroundGraph, 1);
  DrawGraph(scrollX, scrollY - COPY_SPACING, backgroundGraph, 1);
  DrawGraph(scrollX, scrollY - 2 * COPY_SPACING, backgroundGraph, 1);
  scrollY = scrollY + SCROLL_STEP;
  // After the first wrap, scrollY stays from PLAYFIELD_TOP to just under PLAYFIELD_BOTTOM.
  if (scrollY >= PLAYFIELD_BOTTOM) scrollY = PLAYFIELD_TOP;
}
