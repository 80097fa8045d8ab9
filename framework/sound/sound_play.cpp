// Playing, stopping and querying sound handles. Stream sounds go to their
// own functions; a PCM sound plays its next buffer so plays overlap.
#include "WqLib.h"
#include "core/window/message_pump.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"

namespace {

// 0 prepared, 1 left playing (nothing to do), -1 failure.
int PrepareSoundBufferForPlay(SoundRecord* record, int fromTop) {
  // The buffers are used in turn; example: with 3 buffers and nextBuffer 2, the cursor is read
  // from buffer 2 and buffer 0 is prepared.
  if (record->bufferCount < 1) return -1;
  DWORD cursor = 0;
  GetSoundBufferCursor(&record->buffers[record->nextBuffer], &cursor);
  record->nextBuffer = (record->nextBuffer + 1) % record->bufferCount;
  SoundBuffer* buffer = &record->buffers[record->nextBuffer];
  const int playing = GetSoundBufferPlaying(buffer);
  if (playing < 0) return -1;
  if (playing == 1) {
    // With fromTop 0, a buffer still playing is left as it is and the call counts as done.
    if (!fromTop) return 1;
    StopSoundBuffer(buffer);
  }
  // fromTop 1 starts at the beginning. Any other value continues at the cursor read from the
  // buffer last used, so the new play picks up where that one is.
  SetSoundBufferPosition(buffer, fromTop == 1 ? 0 : cursor);
  ApplySoundSettings(record, buffer);
  return 0;
}

SoundRecord* StartedRecord(int handle) { return SoundStarted() ? FindSoundRecord(handle) : nullptr; }

}  // namespace

void ApplySoundSettings(SoundRecord* record, SoundBuffer* buffer) {
  // A pending value is used once and its flag cleared. It reaches only this buffer;
  // record->volume, pan and frequency stay as they were for later plays.
  auto take = [](std::uint8_t* pendingSet, std::int32_t pending, std::int32_t current) {
    if (!*pendingSet) return current;
    *pendingSet = 0;
    return pending;
  };
  SetSoundBufferVolume(buffer, take(&record->pendingVolumeSet, record->pendingVolume, record->volume));
  SetSoundBufferPan(buffer, take(&record->pendingPanSet, record->pendingPan, record->pan));
  SetSoundBufferFrequency(
      buffer, static_cast<DWORD>(take(&record->pendingFrequencySet, record->pendingFrequency, record->frequency)));
}

void WaitWhileSoundPlays(int handle) {
  while (MessagePump().processMessages() == 0 && CheckSoundHandlePlaying(handle) == 1) Sleep(1);
}

std::int64_t SamplesToMilliseconds(std::int64_t samples, std::int64_t rate) {
  // Multiplies before dividing to keep precision, in 64 bits; example: 44100 samples at 22050 Hz
  // gives 2000 ms. A zero rate gives 0.
  return rate == 0 ? 0 : samples * 1000 / rate;
}

int PlaySoundHandle(int handle, int playType, int fromTop) {
  SoundRecord* record = StartedRecord(handle);
  if (record == nullptr) return -1;
  if (record->stream) return PlayStreamSoundHandle(handle, playType, fromTop);
  const int prepared = PrepareSoundBufferForPlay(record, fromTop);
  // A buffer left playing by PrepareSoundBufferForPlay is reported as success without a new play.
  if (prepared == 1) return 0;
  if (prepared != 0) return -1;
  // After the prepare step, nextBuffer is the buffer just set up; only kPlayLoop asks it to loop.
  if (PlaySoundBuffer(&record->buffers[record->nextBuffer], playType == kPlayLoop) != 0) return -1;
  if (playType == kPlayAndWait) WaitWhileSoundPlays(handle);
  return 0;
}

int StopSoundHandle(int handle) {
  SoundRecord* record = StartedRecord(handle);
  if (record == nullptr) return -1;
  if (record->stream) return StopStreamSound(handle);
  // Stops at the first buffer whose status can't be read and returns -1.
  for (int i = 0; i < record->bufferCount; ++i) {
    const int playing = GetSoundBufferPlaying(&record->buffers[i]);
    if (playing < 0) return -1;
    if (playing == 1) StopSoundBuffer(&record->buffers[i]);
  }
  return 0;
}

int CheckSoundHandlePlaying(int handle) {
  SoundRecord* record = StartedRecord(handle);
  if (record == nullptr) return -1;
  if (record->stream) return CheckStreamSoundPlaying(handle);
  for (int i = 0; i < record->bufferCount; ++i) {
    // A buffer whose status can't be read counts as not playing.
    if (GetSoundBufferPlaying(&record->buffers[i]) == 1) return 1;
  }
  return 0;
}

int GetSoundCurrentTime(int handle) {
  SoundRecord* record = StartedRecord(handle);
  if (record == nullptr) return -1;
  if (record->stream) return GetStreamSoundCurrentTime(handle);
  DWORD cursor = 0;
  if (record->bufferCount < 1 || GetSoundBufferCursor(&record->buffers[record->nextBuffer], &cursor) != 0) return 0;
  // The byte cursor of the buffer last started becomes samples, then milliseconds; example: 88200
  // bytes with block 4 at 44100 Hz gives 22050 samples, 500 ms.
  return static_cast<int>(SamplesToMilliseconds(cursor / record->format.nBlockAlign, record->format.nSamplesPerSec));
}

int GetSoundTotalSamples(int handle) {
  SoundRecord* record = StartedRecord(handle);
  if (record == nullptr) return -1;
  // A stream sound's total is the sum over its sources, kept up to date as sources are added.
  if (record->stream) return record->totalSamples;
  // Example: 176400 PCM bytes with block align 4 gives 44100 samples.
  return record->format.nBlockAlign == 0 ? 0 : static_cast<int>(record->pcmBytes / record->format.nBlockAlign);
}

int GetSoundTotalTime(int handle) {
  const int samples = GetSoundTotalSamples(handle);
  if (samples < 0) return -1;
  // A non-negative count means the handle's record was found, so the lookup here finds it again.
  return static_cast<int>(SamplesToMilliseconds(samples, FindSoundRecord(handle)->format.nSamplesPerSec));
}
