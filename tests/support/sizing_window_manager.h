// Another client standing as the window manager of an X display that sizes
// the windows itself, as a tiling manager does, or one that maximizes a
// window without regard to its size hints: it shows each window it is
// asked to show at a size of its own choosing and keeps it there, refusing
// the program's own moves and resizes of it (telling the program, as a
// manager must, where its window stays). Its desktop is white.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace wqtest {

class SizingWindowManager {
 public:
  // Manages the windows shown on `display` from its construction on, giving
  // each the size `width` x `height` as it shows it.
  SizingWindowManager(const std::string& display, int width, int height);
  ~SizingWindowManager();
  SizingWindowManager(const SizingWindowManager&) = delete;
  SizingWindowManager& operator=(const SizingWindowManager&) = delete;

  // False without the display.
  bool managing() const { return display_ != nullptr; }
  // The first window it showed, or 0 while none.
  std::uint64_t FirstShownWindow();
  // Gives every window it shows the new size, at once: the program hears
  // of it in its own time.
  void Resize(int width, int height);

 private:
  void Manage();
  // For the managing thread: its own requests are the only ones the
  // display carries out.
  void Show(unsigned long window);
  void Refuse(unsigned long window);
  void ResizeShown();

  _XDisplay* display_;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable resized_;
  int width_;
  int height_;
  bool resize_pending_ = false;
  std::vector<unsigned long> shown_;
  std::thread manager_;
};

}  // namespace wqtest
