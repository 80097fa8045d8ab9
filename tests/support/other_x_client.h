// Another client of the X display, as a window manager or xdotool is: it
// closes a program's windows by destroying them, resizes them as a user
// dragging their edge does, and reads what they show; or it has the display
// drop the program's connection, as xkill does.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows.h"

struct _XDisplay;  // Xlib's Display

namespace wqtest {

// Destroys the shown windows that the process owns (by their _NET_WM_PID),
// from a connection of its own: how many it destroyed, or -1 without a
// display.
int DestroyShownWindowsOfProcess(pid_t process);
// Has the display close the connection that made each shown window of the
// process (XKillClient): how many windows it found, or -1 without a display.
int KillXConnectionsOfShownWindows(pid_t process);
// Has the X display `display` close the connection that made each window
// carrying the property `property`, hidden ones included (XKillClient, as
// xkill on that window): how many windows it found, or -1 without the
// display.
int KillXConnectionsOfWindowsWith(const std::string& display, const char* property);
// Has the display close every connection of the process, also one that
// has no window yet, found by the process id the display knows for each
// client: how many it closed, or -1 without a display that can tell. With
// `windowless_only`, only those that hold no window (a toolkit's second
// connection, kept for its own wake-ups).
int KillXConnectionsOfProcess(pid_t process, bool windowless_only = false);
// Destroys each window on the X display `display` that carries the
// property `property`, hidden ones included: how many it destroyed, or -1
// without the display.
int DestroyWindowsWith(const std::string& display, const char* property);

// One X window of the program, watched from a connection of the test's own
// to `display` (empty: the one DISPLAY names). From its construction on, the display keeps the window's contents apart
// from the windows of other processes sharing the display, so that what it
// reads is the window's own even where another window covers it.
class OtherClientView {
 public:
  explicit OtherClientView(std::uint64_t x_window, const std::string& display = {});
  ~OtherClientView();
  OtherClientView(const OtherClientView&) = delete;
  OtherClientView& operator=(const OtherClientView&) = delete;

  // False without a display or one that cannot keep contents apart.
  bool usable() const { return display_ != nullptr && redirected_; }
  // Gives the window a new size as the window system does, not through
  // the program; the program hears of it in its own time.
  void Resize(int width, int height);
  // The window's pixels as the display holds them (0x00RRGGBB, rows
  // top-down); empty when the display refuses.
  std::vector<std::uint32_t> Read(int* width, int* height);

 private:
  _XDisplay* display_;
  std::uint64_t x_window_;
  bool redirected_ = false;
};

// Another client holding the X server to itself (a server grab), as a
// window manager does while a window's outline is dragged: the server
// serves no other client, nor sets up a new connection, until the grab
// ends, after `longest` at most, or sooner with the object.
class ServerGrab {
 public:
  ServerGrab(const std::string& display, std::chrono::milliseconds longest);
  ~ServerGrab();
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

  // Whether the grab was taken: false without a display.
  bool taken() const { return display_ != nullptr; }

 private:
  _XDisplay* display_;
  std::mutex mutex_;
  std::condition_variable ending_;
  bool ended_ = false;
  std::thread releaser_;
};

// What is wrong with a window's pixels (0x00RRGGBB, rows top-down, of the
// given size), or empty when they show what they should.
using PictureMismatch = std::function<std::string(const std::vector<std::uint32_t>& pixels, int width, int height)>;

// Expects the window's last presented pixels, and then what the display
// shows of it (waited for: the program's own connection carries them
// there), to have no mismatch.
void ExpectShownAlike(HWND window, OtherClientView& view, const PictureMismatch& mismatch);

}  // namespace wqtest
