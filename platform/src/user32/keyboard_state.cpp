// The keyboard and mouse buttons as last reported.
#include "user32/keyboard_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/kernel32.h"

namespace wqplat {
namespace {

// Indexed by virtual key. A BYTE index always falls inside the 256 entries, so these reads and
// writes need no bounds check.
std::array<std::atomic<bool>, 256> keys_down{};
// SDL_NUM_SCANCODES
std::array<std::atomic<bool>, 512> scancodes_down{};
// A running total that ReleaseAllKeys leaves as it is. Readers take differences between their
// reads.
std::atomic<int> wheel_steps{0};

std::mutex watcher_lock;
// Every event listed here is set on each scan-code change; the list is guarded by watcher_lock.
std::vector<HANDLE> key_watchers;

}  // namespace

bool IsScancodeDown(int sdl_scancode) {
  return sdl_scancode >= 0 && static_cast<std::size_t>(sdl_scancode) < scancodes_down.size() &&
         scancodes_down[sdl_scancode].load();
}

void SetScancodeDown(int sdl_scancode, bool down) {
  if (sdl_scancode < 0 || static_cast<std::size_t>(sdl_scancode) >= scancodes_down.size()) return;
  // exchange returns the previous state. A repeated report of the same state returns early and
  // wakes no watcher.
  if (scancodes_down[sdl_scancode].exchange(down) == down) return;
  std::lock_guard lock(watcher_lock);
  for (HANDLE event : key_watchers) SetEvent(event);
}

void WatchKeyChanges(HANDLE event, bool watch) {
  std::lock_guard lock(watcher_lock);
  // Erasing first keeps each event in the list at most once. Passing watch false only removes it.
  std::erase(key_watchers, event);
  if (watch) key_watchers.push_back(event);
}

int WheelStepTotal() { return wheel_steps.load(); }

void AddWheelSteps(int steps) { wheel_steps += steps; }

bool IsVirtualKeyDown(BYTE virtual_key) { return keys_down[virtual_key].load(); }

void SetVirtualKeyDown(BYTE virtual_key, bool down) { keys_down[virtual_key].store(down); }

void ReleaseAllKeys() {
  for (std::atomic<bool>& key : keys_down) key = false;
  for (std::atomic<bool>& key : scancodes_down) key = false;
}

std::string ControlCharacterOfKey(BYTE virtual_key) {
  switch (virtual_key) {
    case VK_RETURN: return "\r";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    case VK_ESCAPE: return "\x1B";
    default: break;
  }
  // Ctrl with a letter gives its control code, for example 'C' gives 'C' - 'A' + 1 = 3. It comes
  // out empty while Alt is held. Ctrl and Alt are read from the virtual-key table, not the sided
  // scan codes.
  if (virtual_key >= 'A' && virtual_key <= 'Z' && IsVirtualKeyDown(VK_CONTROL) && !IsVirtualKeyDown(VK_MENU)) {
    return std::string(1, static_cast<char>(virtual_key - 'A' + 1));
  }
  return {};
}

WPARAM MouseKeyFlags(WPARAM buttons) {
  // Alt never adds a flag here.
  if (IsVirtualKeyDown(VK_SHIFT)) buttons |= MK_SHIFT;
  if (IsVirtualKeyDown(VK_CONTROL)) buttons |= MK_CONTROL;
  return buttons;
}

}  // namespace wqplat
