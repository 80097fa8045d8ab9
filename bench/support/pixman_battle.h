// The heaviest battle frame (heaviest_battle.h) as a user of pixman draws
// it: the game's pictures premultiplied into pixman images once, each frame
// the 882 x 820 buffer cleared, every sprite alpha-composited where the
// game draws it (scaled and turned with the nearest filter where the game
// scales or turns it), the score line and the boss's marker composited
// from cached glyphs, and the finished frame presented to a window.
#pragma once

#include <memory>

namespace wqbench {

class PixmanBattle {
 public:
  // Loads the pictures and the glyphs (from the game's data folder, the
  // current directory) and opens the window; null when any of it failed.
  static std::unique_ptr<PixmanBattle> Create();
  virtual ~PixmanBattle() = default;
  virtual void DrawFrame() = 0;
};

}  // namespace wqbench
