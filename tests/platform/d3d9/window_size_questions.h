// Questions about an X window's size, counted where they are asked: Xlib's
// XGetGeometry, which this executable wraps, and through which the
// software GL driver sizes a window's framebuffer.
#pragma once

#include <cstdint>

namespace wqtest {

// Counts, while it lives, the questions any thread asks about the size of
// one X window.
class WindowSizeQuestions {
 public:
  explicit WindowSizeQuestions(std::uint64_t x_window);
  ~WindowSizeQuestions();
  WindowSizeQuestions(const WindowSizeQuestions&) = delete;
  WindowSizeQuestions& operator=(const WindowSizeQuestions&) = delete;

  int asked() const;
};

}  // namespace wqtest
