// Pads made by the controls: SDL virtual joysticks, which the layer's
// DirectInput and winmm read exactly as they read real ones.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/control/input.h"
#include "platform/control/process_reset.h"
#include "winmm/joystick_pads.h"

namespace {

// Creates SDL virtual joysticks for the controls, up to 64 of them. It sets their axes, buttons
// and hat from a WqPadInput, and keeps the rumble strengths SDL asks of each so the controls can
// read them back. A pad's number is its slot in a fixed array. Attaching takes the next slot under
// attach_lock. Detaching unplugs and closes the joystick but keeps the slot counted until
// WqControlDetachAllPads sets the count back to zero. The rumble callback finds its slot from the
// number passed as userdata, and writes atomics that are read without the lock.
constexpr int kAxes = 8;
constexpr int kButtons = 32;
constexpr int kMostControlPads = 64;

struct ControlPad {
  std::atomic<SDL_Joystick*> joystick{nullptr};  // null once detached
  std::atomic<std::uint16_t> strong{0};
  std::atomic<std::uint16_t> weak{0};
};

// Slots are never moved, so SDL's rumble callback (run under SDL's own
// lock) reaches its pad without taking the controls' lock.
std::mutex attach_lock;
std::array<ControlPad, kMostControlPads> control_pads;
std::atomic<int> control_pad_count{0};

// Stores the strengths in the slot whose number was given as userdata at attach; returning 0 tells
// SDL the rumble was accepted.
int RumbleOfControlPad(void* userdata, Uint16 strong, Uint16 weak) {
  ControlPad& pad = control_pads[reinterpret_cast<std::uintptr_t>(userdata)];
  pad.strong = strong;
  pad.weak = weak;
  return 0;
}

// Slots at or past the count have not been attached since the last reset; a detached pad below the
// count still passes, with a null joystick.
bool IsControlPad(int pad) { return pad >= 0 && pad < control_pad_count.load(); }

SDL_Joystick* ControlJoystick(int pad) { return IsControlPad(pad) ? control_pads[pad].joystick.load() : nullptr; }

// Unplugs a pad; the caller holds attach_lock.
void DetachLocked(int pad) {
  // A pad already detached has a null joystick and returns here, so detaching twice does nothing.
  SDL_Joystick* joystick = ControlJoystick(pad);
  if (!joystick) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  // The virtual device is found by matching instance ids over the device indices, since detaching
  // needs the index and the slot keeps only the opened handle.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
  }
  SDL_JoystickClose(joystick);
  control_pads[pad].joystick = nullptr;
}

}  // namespace

int WqControlAttachPad(const char* name) {
  // Called only to start SDL's joystick subsystem; its list of pads is discarded.
  wqplat::AttachedPads();  // starts SDL's joysticks
  std::lock_guard lock(attach_lock);
  int pad = control_pad_count.load();
  // Slots are not reused: after 64 attaches since the last WqControlDetachAllPads, attaching fails
  // with -1 even if some pads were detached.
  if (pad == kMostControlPads) return -1;
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = kAxes;
  description.nbuttons = kButtons;
  description.nhats = 1;
  description.name = name;
  // The slot number itself travels as the userdata pointer, e.g. pad 3 becomes (void*)3, which
  // RumbleOfControlPad turns back into an index.
  description.userdata = reinterpret_cast<void*>(static_cast<std::uintptr_t>(pad));
  description.Rumble = RumbleOfControlPad;
  int device_index = SDL_JoystickAttachVirtualEx(&description);
  if (device_index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(device_index);
  // If the device cannot be opened, it is detached again rather than left plugged in with no slot
  // owning it.
  if (!joystick) {
    SDL_JoystickDetachVirtual(device_index);
    return -1;
  }
  control_pads[pad].joystick = joystick;
  control_pads[pad].strong = 0;
  control_pads[pad].weak = 0;
  // The count moves only after the slot is filled, so IsControlPad never admits a slot whose
  // joystick is still being set.
  control_pad_count = pad + 1;
  return pad;
}

void WqControlDetachPad(int pad) {
  std::lock_guard lock(attach_lock);
  DetachLocked(pad);
}

void WqControlDetachAllPads() {
  std::lock_guard lock(attach_lock);
  for (int pad = 0; pad < control_pad_count.load(); ++pad) DetachLocked(pad);
  control_pad_count = 0;
}

void WqControlSetPad(int pad, const WqPadInput& input) {
  std::lock_guard lock(attach_lock);
  SDL_Joystick* joystick = ControlJoystick(pad);
  if (!joystick) return;
  for (int axis = 0; axis < kAxes; ++axis) {
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(input.axes[axis]));
  }
  for (int button = 0; button < kButtons; ++button) {
    // Bit n of input.buttons sets button n; e.g. buttons 0x5 presses buttons 0 and 2 and releases
    // the other 30.
    SDL_JoystickSetVirtualButton(joystick, button, (input.buttons >> button) & 1u);
  }
  SDL_JoystickSetVirtualHat(joystick, 0, static_cast<Uint8>(input.hat));
}

bool WqControlReadPadRumble(int pad, std::uint16_t* strong, std::uint16_t* weak) {
  // Reads without attach_lock; a detached pad below the count still reports its last strengths.
  if (!IsControlPad(pad)) return false;
  *strong = control_pads[pad].strong;
  *weak = control_pads[pad].weak;
  return true;
}
