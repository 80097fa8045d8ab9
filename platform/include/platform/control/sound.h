// Sound controls: which device DirectSound opens, and a manual mixing clock
// with which a test moves the mixer by exact frame counts.
#pragma once

#include <cstddef>
#include <cstdint>

enum class WqSoundDevice {
  // SDL's audio device (SDL_AUDIODRIVER picks the driver, "disk" writes
  // SDL_DISKAUDIOFILE); where none opens, IDirectSound::Initialize fails
  // with DSERR_NODRIVER, as on a machine without sound. The silent device
  // whenever the virtual clock is on, so that sound keeps the virtual time.
  kSystem,
  // No output; cursors advance with the layer's clock, read lazily on
  // every buffer call.
  kSilent,
  // No output and no time: cursors move only when WqControlMixSound mixes.
  kManual,
};

// The device that IDirectSound::Initialize opens from now on. Without a
// call, the environment variable WQ_SOUND_DEVICE ("system", "silent",
// "manual") decides, else kSystem.
void WqControlSetSoundDevice(WqSoundDevice device);

// Mixes `frames` frames on the most recently opened manual device that is
// still alive, in its mixing format (the primary buffer's), into `output`
// exactly as a device would play them. Returns the bytes written; 0 when
// no manual device is open.
std::size_t WqControlMixSound(void* output, std::uint32_t frames);

// From now on, creating a secondary buffer fails as on a device short of
// what the buffer asks for: a buffer wanting any of the DSBCAPS `flags`
// gets DSERR_CONTROLUNAVAIL, one of more than `max_bytes` bytes
// DSERR_OUTOFMEMORY (0: no limit). (0, 0) lifts both.
void WqControlLimitSoundBuffers(std::uint32_t flags, std::uint32_t max_bytes);

// Bytes of secondary-buffer samples the layer allocated itself and still
// holds (samples handed over through CreateSoundBufferOver not counted).
std::uint64_t WqControlSoundSampleBytes();
