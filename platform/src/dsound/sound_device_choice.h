// Which device DirectSound opens, and the manual device a test mixes.
#pragma once

#include <memory>

#include "dsound/sound_device.h"

namespace wqplat {

// The control's choice, else WQ_SOUND_DEVICE, else the system device; the
// system device becomes the silent one while the virtual clock is on.
WqSoundDevice ChosenSoundDevice();
// Keeps the device DirectSound opened as the process's own, and a manual
// one within reach of WqControlMixSound.
void RememberOpenedSoundDevice(const std::shared_ptr<SoundDevice>& device);
// The process's own device (the latest DirectSound opened that is still
// alive); without one, a device opened now mixing in `format` and kept as
// the process's own. Null where no device opens.
std::shared_ptr<SoundDevice> ProcessSoundDevice(const VoiceFormat& format);

}  // namespace wqplat
