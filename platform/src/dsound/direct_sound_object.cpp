// The DirectSound object: opening the device and making buffers.
#include "dsound/direct_sound_object.h"

#include <cstddef>

#include "dsound/primary_sound_buffer.h"
#include "dsound/secondary_sound_buffer.h"
#include "dsound/sound_buffer_limits.h"
#include "dsound/sound_device_choice.h"
#include "kernel32/allocation_guard.h"

namespace wqplat {
namespace {

// Descriptions of callers built before the 3D algorithm field also count.
constexpr DWORD kShortDescriptionBytes = offsetof(D_DSBUFFERDESC, guid3DAlgorithm);

// The only flags a secondary buffer may carry; any other flag makes CheckSecondaryBuffer fail.
constexpr DWORD kSecondaryControls = D_DSBCAPS_STATIC | D_DSBCAPS_LOCHARDWARE | D_DSBCAPS_LOCSOFTWARE |
                                     D_DSBCAPS_CTRLFREQUENCY | D_DSBCAPS_CTRLPAN | D_DSBCAPS_CTRLVOLUME |
                                     D_DSBCAPS_STICKYFOCUS | D_DSBCAPS_GLOBALFOCUS | D_DSBCAPS_GETCURRENTPOSITION2;

// Reported so that every primary and secondary format, and a continuous rate, read as supported.
constexpr DWORD kAllFormatsAndChannels = D_DSCAPS_PRIMARYMONO | D_DSCAPS_PRIMARYSTEREO | D_DSCAPS_PRIMARY8BIT |
                                         D_DSCAPS_PRIMARY16BIT | D_DSCAPS_CONTINUOUSRATE | D_DSCAPS_SECONDARYMONO |
                                         D_DSCAPS_SECONDARYSTEREO | D_DSCAPS_SECONDARY8BIT | D_DSCAPS_SECONDARY16BIT;

// Descriptions of either size with a known dwSize.
bool DescriptionReadable(D_LPCDSBUFFERDESC description) {
  // Both the full size and the short size ending before guid3DAlgorithm pass; any other dwSize
  // fails.
  return description != nullptr &&
         (description->dwSize == sizeof(D_DSBUFFERDESC) || description->dwSize == kShortDescriptionBytes);
}

}  // namespace

DirectSoundObject::~DirectSoundObject() {
  // Detaches the shared primary buffer from this object's device when the object goes.
  if (primary_ != nullptr) primary_->DetachFromDevice();
}

HRESULT DirectSoundObject::Initialize(LPCGUID device) {
  // A second Initialize fails; a failed open leaves device_ empty, so Initialize may be called
  // again.
  if (device_) return D_DSERR_ALREADYINITIALIZED;
  if (device != nullptr) return D_DSERR_NODRIVER;  // only the default device exists
  device_ = SoundDevice::Open(ChosenSoundDevice());
  if (!device_) return D_DSERR_NODRIVER;
  RememberOpenedSoundDevice(device_);
  return D_DS_OK;
}

HRESULT DirectSoundObject::SetCooperativeLevel(HWND window, DWORD level) {
  if (!device_) return D_DSERR_UNINITIALIZED;
  // Needs a window and a level within D_DSSCL_NORMAL..D_DSSCL_WRITEPRIMARY; the level is stored on
  // the device.
  if (window == nullptr || level < D_DSSCL_NORMAL || level > D_DSSCL_WRITEPRIMARY) {
    return D_DSERR_INVALIDPARAM;
  }
  device_->cooperative_level = level;
  return D_DS_OK;
}

HRESULT DirectSoundObject::GetCaps(D_LPDSCAPS caps) {
  if (!device_) return D_DSERR_UNINITIALIZED;
  if (caps == nullptr || caps->dwSize != sizeof(D_DSCAPS)) return D_DSERR_INVALIDPARAM;
  *caps = D_DSCAPS{};
  caps->dwSize = sizeof(D_DSCAPS);
  // All mixing is software: no hardware buffers and no sound memory.
  caps->dwFlags = kAllFormatsAndChannels | D_DSCAPS_EMULDRIVER;
  caps->dwMinSecondarySampleRate = D_DSBFREQUENCY_MIN;
  caps->dwMaxSecondarySampleRate = D_DSBFREQUENCY_MAX;
  caps->dwPrimaryBuffers = 1;
  return D_DS_OK;
}

HRESULT DirectSoundObject::CreateSoundBuffer(D_LPCDSBUFFERDESC description, D_LPDIRECTSOUNDBUFFER* buffer,
                                             LPUNKNOWN outer) {
  if (buffer == nullptr) return D_DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (!device_) return D_DSERR_UNINITIALIZED;
  if (outer != nullptr) return D_DSERR_NOAGGREGATION;
  if (!DescriptionReadable(description)) return D_DSERR_INVALIDPARAM;
  // Without the primary flag the description goes to the secondary path; a primary request must
  // give neither a size nor a format.
  if ((description->dwFlags & D_DSBCAPS_PRIMARYBUFFER) == 0) return CreateSecondaryBuffer(*description, buffer);
  if (description->dwBufferBytes != 0 || description->lpwfxFormat != nullptr) return D_DSERR_INVALIDPARAM;
  // The primary buffer is made once and shared: later requests add a reference to the same object.
  if (primary_ == nullptr) {
    primary_ = new PrimarySoundBuffer(device_);
  } else {
    primary_->AddRef();
  }
  *buffer = primary_;
  return D_DS_OK;
}

HRESULT DirectSoundObject::CreateSoundBufferOver(D_LPCDSBUFFERDESC description, LPVOID samples,
                                                 D_LPDSRELEASESAMPLES release, D_LPDIRECTSOUNDBUFFER* buffer) {
  if (buffer == nullptr) return D_DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (!device_) return D_DSERR_UNINITIALIZED;
  if (!DescriptionReadable(description) || samples == nullptr || release == nullptr) return D_DSERR_INVALIDPARAM;
  VoiceFormat format{};
  // The same checks as for a new secondary buffer, which also fill in the format for the frame
  // check below.
  const HRESULT checked = CheckSecondaryBuffer(*description, &format);
  if (FAILED(checked)) return checked;
  // Handed-over samples cannot grow to whole frames.
  if (description->dwBufferBytes % format.BlockAlign() != 0) return D_DSERR_INVALIDPARAM;
  // For 16-bit stereo (4-byte frames), 1001 bytes fail above, where CreateSecondaryBuffer would
  // round up to 1004. The release callback goes to the store only after the buffer has been built.
  return OrWhenOutOfMemory(D_DSERR_OUTOFMEMORY, [&] {
    auto store = std::make_shared<SampleStore>(samples, description->dwBufferBytes);
    *buffer = new SecondarySoundBuffer(device_, store, format, description->dwFlags);
    store->TakeOwnership(release);
    return D_DS_OK;
  });
}

HRESULT DirectSoundObject::CheckSecondaryBuffer(const D_DSBUFFERDESC& description, VoiceFormat* format) const {
  // Flags, then the size range, then the format, then the sound-buffer limits; the first failure
  // is returned.
  if ((description.dwFlags & ~kSecondaryControls) != 0 || description.dwBufferBytes < D_DSBSIZE_MIN ||
      description.dwBufferBytes > D_DSBSIZE_MAX) {
    return D_DSERR_INVALIDPARAM;
  }
  const HRESULT checked = CheckPlayableFormat(description.lpwfxFormat, format);
  if (FAILED(checked)) return checked;
  return CheckSoundBufferLimits(description);
}

HRESULT DirectSoundObject::CreateSecondaryBuffer(const D_DSBUFFERDESC& description, D_LPDIRECTSOUNDBUFFER* buffer) {
  VoiceFormat format{};
  const HRESULT checked = CheckSecondaryBuffer(description, &format);
  if (FAILED(checked)) return checked;
  // The size grows to whole frames.
  const DWORD block = format.BlockAlign();
  // Rounds up to whole frames: 1001 bytes with a 4-byte frame become 1004.
  const DWORD bytes = (description.dwBufferBytes + block - 1) / block * block;
  return OrWhenOutOfMemory(D_DSERR_OUTOFMEMORY, [&] {
    // Silence to start with: 128 for unsigned 8-bit samples.
    auto samples = std::make_shared<SampleStore>(bytes, format.bits == 8 ? 0x80 : 0);
    *buffer = new SecondarySoundBuffer(device_, std::move(samples), format, description.dwFlags);
    return D_DS_OK;
  });
}

HRESULT DirectSoundObject::DuplicateSoundBuffer(D_LPDIRECTSOUNDBUFFER original, D_LPDIRECTSOUNDBUFFER* duplicate) {
  if (duplicate == nullptr) return D_DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  if (!device_) return D_DSERR_UNINITIALIZED;
  if (original == nullptr) return D_DSERR_INVALIDPARAM;
  // Only secondary buffers of this layer can be duplicated.
  auto* secondary = dynamic_cast<SecondarySoundBuffer*>(original);
  // A primary buffer, or a buffer that is not this layer's secondary buffer, fails the cast and
  // gets D_DSERR_INVALIDCALL.
  if (secondary == nullptr) return D_DSERR_INVALIDCALL;
  // The duplicate is made by the original buffer itself.
  return OrWhenOutOfMemory(D_DSERR_OUTOFMEMORY, [&] {
    *duplicate = secondary->Duplicate();
    return D_DS_OK;
  });
}

}  // namespace wqplat
