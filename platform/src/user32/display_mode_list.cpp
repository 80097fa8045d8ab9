// The display modes offered and the one in use.
#include "user32/display_mode_list.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "user32/window_system.h"
#include "user32/x11_connection_loss.h"

namespace wqplat {
namespace {

// Guards changed_mode, which is read and written from any thread.
std::mutex mode_lock;
// Empty means the desktop's own mode is current; SetCurrentDisplayMode(nullptr) empties it.
std::optional<DesktopMode> changed_mode;

// The list used when no window system starts: six sizes at 16 bits, then the same six at 32, all
// at 60 Hz, twelve modes in all.
std::vector<DesktopMode> FixedModes() {
  static constexpr int kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
  std::vector<DesktopMode> modes;
  for (int bits : {16, 32}) {
    for (const auto& size : kSizes) modes.push_back(DesktopMode{size[0], size[1], bits, 60});
  }
  return modes;
}

}  // namespace

std::vector<DesktopMode> ListDisplayModes() {
  if (!EnsureWindowSystem()) return FixedModes();
  std::vector<DesktopMode> modes;
  // SDL reads the modes from the display on first need.
  int count = 0;
  CallOnDisplay([&] { count = SDL_GetNumDisplayModes(0); });
  // Modes that fail to read are skipped, and an unknown refresh of 0 becomes 60. Duplicates keep
  // only their first entry, so two pixel formats with equal byte depth give one mode.
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode display{};
    if (SDL_GetDisplayMode(0, index, &display) != 0) continue;
    DesktopMode mode{display.w, display.h, static_cast<int>(SDL_BYTESPERPIXEL(display.format)) * 8,
                     display.refresh_rate > 0 ? display.refresh_rate : 60};
    if (std::none_of(modes.begin(), modes.end(), [&](const auto& m) { return m == mode; })) {
      modes.push_back(mode);
    }
  }
  // Never empty: with no modes read, the desktop's mode is the only one offered.
  return modes.empty() ? std::vector<DesktopMode>{GetDesktopMode()} : modes;
}

DesktopMode CurrentDisplayMode() {
  std::lock_guard lock(mode_lock);
  return changed_mode ? *changed_mode : GetDesktopMode();
}

void SetCurrentDisplayMode(const DesktopMode* mode) {
  std::lock_guard lock(mode_lock);
  if (mode) {
    changed_mode = *mode;
  } else {
    changed_mode.reset();
  }
}

}  // namespace wqplat
