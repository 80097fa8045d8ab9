// Choosing the sound device, and the manual device a test mixes.
#include "dsound/sound_device_choice.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "kernel32/system_clock.h"

namespace wqplat {
namespace {

// Shared by every function here and touched only under `lock`. The devices are held as weak
// pointers, so remembering a device never keeps it alive; once its last owner drops it, `lock()`
// gives null.
struct Choice {
  std::mutex lock;
  // Empty until WqControlSetSoundDevice is called; while empty, the environment is read again on
  // each call.
  std::optional<WqSoundDevice> chosen;
  std::weak_ptr<SoundDevice> manual_device;
  std::weak_ptr<SoundDevice> process_device;
};

// A function-local static is built on first use, and C++ makes that construction safe across
// threads.
Choice& TheChoice() {
  static Choice choice;
  return choice;
}

// Only the exact, case-sensitive names "silent" and "manual" pick those devices; an unset variable
// or any other value gives the system device.
WqSoundDevice DeviceFromEnvironment() {
  const char* name = std::getenv("WQ_SOUND_DEVICE");
  if (name == nullptr) return WqSoundDevice::kSystem;
  if (std::strcmp(name, "silent") == 0) return WqSoundDevice::kSilent;
  if (std::strcmp(name, "manual") == 0) return WqSoundDevice::kManual;
  return WqSoundDevice::kSystem;
}

}  // namespace

WqSoundDevice ChosenSoundDevice() {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  // `value_or` takes its argument already evaluated, so the environment is read even when the
  // control has made a choice.
  const WqSoundDevice device = choice.chosen.value_or(DeviceFromEnvironment());
  // A real device plays in real time, which a virtual clock would not follow.
  if (device == WqSoundDevice::kSystem && VirtualClockEnabled()) return WqSoundDevice::kSilent;
  return device;
}

void RememberOpenedSoundDevice(const std::shared_ptr<SoundDevice>& device) {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  choice.process_device = device;
  // Only a manual device replaces `manual_device`; opening a device of another kind leaves an
  // earlier manual one in reach.
  if (device->output() == SoundDevice::Output::kManual) choice.manual_device = device;
}

std::shared_ptr<SoundDevice> ProcessSoundDevice(const VoiceFormat& format) {
  {
    Choice& choice = TheChoice();
    std::lock_guard guard(choice.lock);
    if (std::shared_ptr<SoundDevice> device = choice.process_device.lock()) return device;
  }
  std::shared_ptr<SoundDevice> device = SoundDevice::Open(ChosenSoundDevice());
  if (!device) return nullptr;
  device->SetFormat(format);
  RememberOpenedSoundDevice(device);
  return device;
}

}  // namespace wqplat

void WqControlSetSoundDevice(WqSoundDevice device) {
  wqplat::Choice& choice = wqplat::TheChoice();
  std::lock_guard guard(choice.lock);
  choice.chosen = device;
}

std::size_t WqControlMixSound(void* output, std::uint32_t frames) {
  std::shared_ptr<wqplat::SoundDevice> device;
  {
    wqplat::Choice& choice = wqplat::TheChoice();
    std::lock_guard guard(choice.lock);
    // The strong copy is taken under the lock and rendering runs outside it; the copy keeps the
    // device alive through Render even if its owners let it go meanwhile.
    device = choice.manual_device.lock();
  }
  if (!device || output == nullptr) return 0;
  return device->Render(output, frames);
}
