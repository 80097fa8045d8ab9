// A window shown on the display for a peer's finished frames, presented
// as a program drawing in software presents them: the frame is copied into
// the window's surface and the surface is put on the display.
#pragma once

#include <SDL.h>
#include <pixman.h>

namespace wqbench {

class PeerWindow {
 public:
  PeerWindow(int width, int height);
  ~PeerWindow();
  PeerWindow(const PeerWindow&) = delete;
  PeerWindow& operator=(const PeerWindow&) = delete;

  // False when the display gave no window with a surface.
  bool ok() const { return window_ != nullptr && surface_ != nullptr; }
  void Present(pixman_image_t* frame);

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  pixman_image_t* surfaceImage_ = nullptr;
  int width_, height_;
};

}  // namespace wqbench
