// SoundBuffer: one playable DirectSound buffer of a sound record.
#include "core/base/tracked_allocator.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"

namespace {

void FreeHandedPcm(LPVOID pcm) { TrackedFree(pcm); }

}  // namespace

// Refuses a buffer that is already valid, so a live DirectSound buffer is never overwritten. With
// PCM given, the block is handed over with FreeHandedPcm as the way to free it through the tracked
// allocator; without PCM, a plain buffer is made. On failure `valid` stays 0 and -1 is returned.
int CreateSoundBuffer(SoundBuffer* buffer, const D_DSBUFFERDESC* description, void* pcm) {
  if (buffer->valid) return -1;
  D_IDirectSound* sound = SoundSystem().directSound;
  const HRESULT made = pcm != nullptr ? sound->CreateSoundBufferOver(description, pcm, &FreeHandedPcm, &buffer->buffer)
                                      : sound->CreateSoundBuffer(description, &buffer->buffer, nullptr);
  if (made != D_DS_OK) return -1;
  buffer->valid = 1;
  return 0;
}

int DuplicateSoundBuffer(SoundBuffer* buffer, const SoundBuffer* source) {
  // The target must be empty and the source live. The duplicate shares the source's sound data,
  // which is how one record gets several overlapping voices.
  if (buffer->valid || !source->valid) return -1;
  if (SoundSystem().directSound->DuplicateSoundBuffer(source->buffer, &buffer->buffer) != D_DS_OK) return -1;
  buffer->valid = 1;
  return 0;
}

int ReleaseSoundBuffer(SoundBuffer* buffer) {
  // Clearing both the pointer and `valid` lets CreateSoundBuffer or DuplicateSoundBuffer fill the
  // same slot again.
  if (!buffer->valid) return -1;
  buffer->buffer->Release();
  buffer->buffer = nullptr;
  buffer->valid = 0;
  return 0;
}

int PlaySoundBuffer(SoundBuffer* buffer, int loop) {
  if (!buffer->valid) return -1;
  // Play starts from the current play position. A nonzero `loop` repeats the buffer until
  // StopSoundBuffer is called.
  return buffer->buffer->Play(0, 0, loop ? D_DSBPLAY_LOOPING : 0) == D_DS_OK ? 0 : -1;
}

int StopSoundBuffer(SoundBuffer* buffer) {
  if (!buffer->valid) return -1;
  buffer->buffer->Stop();
  return 0;
}

// Answers 1 while playing, 0 when stopped, and -1 for an invalid buffer or a failed status query.
int GetSoundBufferPlaying(SoundBuffer* buffer) {
  if (!buffer->valid) return -1;
  DWORD status = 0;
  if (buffer->buffer->GetStatus(&status) != D_DS_OK) return -1;
  return (status & D_DSBSTATUS_PLAYING) != 0 ? 1 : 0;
}

int GetSoundBufferCursor(SoundBuffer* buffer, DWORD* playCursor) {
  if (!buffer->valid) return -1;
  return buffer->buffer->GetCurrentPosition(playCursor, nullptr) == D_DS_OK ? 0 : -1;
}

// Near the end of the buffer the lock may span the wrap, so the second region and its size can
// come back in use. Both pairs must be passed unchanged to UnlockSoundBuffer.
int LockSoundBuffer(SoundBuffer* buffer, DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2,
                    DWORD* bytes2) {
  if (!buffer->valid) return -1;
  return buffer->buffer->Lock(offset, bytes, region1, bytes1, region2, bytes2, 0) == D_DS_OK ? 0 : -1;
}

int UnlockSoundBuffer(SoundBuffer* buffer, void* region1, DWORD bytes1, void* region2, DWORD bytes2) {
  if (!buffer->valid) return -1;
  return buffer->buffer->Unlock(region1, bytes1, region2, bytes2) == D_DS_OK ? 0 : -1;
}

// The result of SetVolume is not checked, so 0 only means the buffer was valid. The pan, frequency
// and position setters below work the same way.
int SetSoundBufferVolume(SoundBuffer* buffer, LONG volume) {
  if (!buffer->valid) return -1;
  buffer->buffer->SetVolume(volume);
  return 0;
}

int SetSoundBufferPan(SoundBuffer* buffer, LONG pan) {
  if (!buffer->valid) return -1;
  buffer->buffer->SetPan(pan);
  return 0;
}

int SetSoundBufferFrequency(SoundBuffer* buffer, DWORD frequency) {
  if (!buffer->valid) return -1;
  buffer->buffer->SetFrequency(frequency);
  return 0;
}

int SetSoundBufferPosition(SoundBuffer* buffer, DWORD position) {
  if (!buffer->valid) return -1;
  buffer->buffer->SetCurrentPosition(position);
  return 0;
}
