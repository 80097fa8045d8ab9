#include "support/peer_window.h"

#include <cstdint>

namespace wqbench {

PeerWindow::PeerWindow(int width, int height) : width_(width), height_(height) {
  // The surface in the display's memory, as the software screen's window
  // keeps it, not a texture of an accelerated renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoStarted_) return;
  window_ = SDL_CreateWindow("pixman peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_SHOWN);
  if (window_ == nullptr) return;
  surface_ = SDL_GetWindowSurface(window_);
  // The surface of a 24- or 32-bit display holds 0x00RRGGBB pixels; any
  // other would need a conversion the software screen does not pay either.
  if (surface_ == nullptr || surface_->format->format != SDL_PIXELFORMAT_RGB888) {
    surface_ = nullptr;
    return;
  }
  surfaceImage_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, surface_->w, surface_->h,
                                           static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch);
}

PeerWindow::~PeerWindow() {
  if (surfaceImage_) pixman_image_unref(surfaceImage_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PeerWindow::Present(pixman_image_t* frame) {
  SDL_LockSurface(surface_);
  pixman_image_composite32(PIXMAN_OP_SRC, frame, nullptr, surfaceImage_, 0, 0, 0, 0, 0, 0, width_, height_);
  SDL_UnlockSurface(surface_);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace wqbench
