// Making a sound record's DirectSound buffers: the PCM buffer with its
// duplicates for overlapping plays, or a stream sound's one-second ring.
#include "WqLib.h"
#include "core/base/fatal_exit.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"

namespace {

// Only stream rings ask for GETCURRENTPOSITION2, since their play cursor is polled for refilling.
constexpr DWORD kStreamBufferFlags = D_DSBCAPS_STATIC | D_DSBCAPS_CTRLFREQUENCY | D_DSBCAPS_CTRLPAN |
                                     D_DSBCAPS_CTRLVOLUME | D_DSBCAPS_GLOBALFOCUS | D_DSBCAPS_GETCURRENTPOSITION2;
constexpr DWORD kPcmBufferFlags =
    D_DSBCAPS_STATIC | D_DSBCAPS_CTRLFREQUENCY | D_DSBCAPS_CTRLPAN | D_DSBCAPS_CTRLVOLUME | D_DSBCAPS_GLOBALFOCUS;
// Same as the PCM flags without frequency control or global focus; used only by the second attempt
// in CreatePcmBuffer.
constexpr DWORD kPlainBufferFlags = D_DSBCAPS_STATIC | D_DSBCAPS_CTRLPAN | D_DSBCAPS_CTRLVOLUME;

int CreateWithFlags(SoundBuffer* buffer, const WAVEFORMATEX* format, std::uint32_t bytes, DWORD flags,
                    void* pcm = nullptr) {
  // The format is copied so the description points at a local that lives for the whole create
  // call.
  WAVEFORMATEX copy = *format;
  D_DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  description.dwFlags = flags;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = &copy;
  return CreateSoundBuffer(buffer, &description, pcm);
}

// Created with every control, else once more without the frequency control.
int CreatePcmBuffer(SoundBuffer* buffer, const WAVEFORMATEX* format, std::uint32_t bytes, void* pcm) {
  if (CreateWithFlags(buffer, format, bytes, kPcmBufferFlags, pcm) == 0) return 0;
  return CreateWithFlags(buffer, format, bytes, kPlainBufferFlags, pcm);
}

}  // namespace

// Rounds one second of data (the low 24 bits of the average rate) up to whole blocks. For example,
// 44101 bytes with a block of 4 gives (44101 + 3) / 4 * 4 = 44104.
std::uint32_t StreamRingBytes(const WAVEFORMATEX& format) {
  const std::uint32_t second = format.nAvgBytesPerSec & 0xFFFFFF;
  const std::uint32_t block = format.nBlockAlign;
  return (second + block - 1) / block * block;
}

// With a `sourceHandle`, the new record takes the size and format of that source and duplicates
// its first buffer. That cannot be combined with `stream`.
int CreateSoundHandleBuffers(int sourceHandle, const WAVEFORMATEX* format, std::uint32_t bytes, int stream, int count,
                             int handle, void* pcm) {
  SoundRecord* record = FindSoundRecord(handle);
  if (record == nullptr) return -1;
  SoundRecord* source = nullptr;
  if (sourceHandle != -1) {
    source = FindSoundRecord(sourceHandle);
    if (source == nullptr || stream) return -1;
    bytes = source->pcmBytes;
    format = &source->format;
  }
  if (stream) {
    // A stream record gets exactly one empty ring of about a second. Failing to make it ends the
    // program.
    if (CreateWithFlags(&record->buffers[0], format, StreamRingBytes(*format), kStreamBufferFlags) != 0)
      FatalErrorFormat("ストリーム風サウンドバッファの作成に失敗しました");
    record->bufferCount = 1;
  } else {
    // Duplicates are taken from the source's first buffer when there is one, otherwise from this
    // record's own first buffer made just before.
    SoundRecord* original = source != nullptr ? source : record;
    int made = 0;
    for (; made < count; ++made) {
      SoundBuffer* buffer = &record->buffers[made];
      if (made == 0 && source == nullptr) {
        // Only the first buffer of a record without a source is built over the handed PCM. Failure
        // returns LogWrite's result.
        if (CreatePcmBuffer(buffer, format, bytes, pcm) != 0) {
          return LogWrite("DirectSoundBuffer の作成に失敗しました\n");
        }
      } else if (DuplicateSoundBuffer(buffer, &original->buffers[0]) != 0) {
        // A failed duplicate after the first buffer stops the loop and keeps the buffers made so
        // far. A failed first duplicate falls back to a fresh, empty PCM buffer.
        if (made != 0) break;
        if (CreatePcmBuffer(buffer, format, bytes, nullptr) != 0) {
          return LogWrite("DirectSoundBuffer の作成に失敗しました\n");
        }
      }
      record->bufferFlags[made] = 0;
    }
    // Example: with count 4, if the third duplicate fails, `made` is 2 and two buffers are kept. A
    // count below 1 is stored as given, with no buffers made.
    record->bufferCount = count < 1 ? count : made;
  }
  record->stream = stream;
  if (stream) {
    // Stream records go at the tail of the stream list, keyed by their handle.
    AppendListNode(SoundSystem().streamEnd.prev, &record->streamNode, static_cast<std::uint32_t>(handle), record);
  }
  return 0;
}
