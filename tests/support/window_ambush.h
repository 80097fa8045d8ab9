// Another client of an X display that acts on a program's windows the
// moment the server reports them, as a tool or a window manager may: it
// destroys each as it is created, or, standing as a window manager between
// the program and the server, maps each it is asked to show and at once
// unmaps it, or takes it into a frame of its own and then destroys the
// frame (a window manager's frame going away takes the window with it);
// or, as a window manager, destroys each it is asked to show instead of
// showing it, or shows it late.
#pragma once

#include <atomic>
#include <string>
#include <thread>  // std::chrono, without <chrono>'s non-CP932 literals
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace wqtest {

enum class AmbushAct {
  kDestroyAsCreated,
  kUnmapAsMapped,
  kReparentAsMappedThenDestroyFrame,
  kDestroyAsMapRequested,
  kMapLate,       // maps it after the plan's delay
  kMapWhenAsked,  // maps it at ShowHeldWindows
};

// Which of the windows made on the root it acts on: never those outside a
// window manager's care (override-redirect), such as a single-copy mark.
enum class AmbushedWindows {
  kProgramWindows,  // those made at least kProgramWindowWidth wide
  kHelperWindows,   // narrower ones: a toolkit's hidden helpers, of 1 or 32 pixels
};
inline constexpr int kProgramWindowWidth = 64;

struct AmbushPlan {
  AmbushAct act = AmbushAct::kDestroyAsCreated;
  AmbushedWindows windows = AmbushedWindows::kProgramWindows;
  // How long after the server's report it acts.
  std::chrono::milliseconds delay{0};
};

// Watches the root of `display` from a connection and a thread of its
// own, until its destruction; meant for a display where only the program
// under test makes windows.
class WindowAmbush {
 public:
  WindowAmbush(const std::string& display, AmbushPlan plan);
  ~WindowAmbush();
  WindowAmbush(const WindowAmbush&) = delete;
  WindowAmbush& operator=(const WindowAmbush&) = delete;

  // False without the display.
  bool watching() const { return display_ != nullptr; }
  // Maps the windows held so far (kMapWhenAsked), in a moment.
  void ShowHeldWindows();
  // How many windows it has acted on so far, and the last one.
  int acted() const { return acted_.load(); }
  unsigned long acted_window() const { return acted_window_.load(); }

 private:
  void Watch();
  bool Wanted(int width, bool override_redirect) const;
  void Act(unsigned long window);
  void ShowHeld();

  _XDisplay* display_;
  AmbushPlan plan_;
  int stop_[2] = {-1, -1};
  std::atomic<int> acted_{0};
  std::atomic<unsigned long> acted_window_{0};
  std::vector<unsigned long> held_;  // the watcher's alone
  std::thread watcher_;
};

}  // namespace wqtest
