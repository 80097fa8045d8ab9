// Loading sound files and file images into sound handles: decoded whole
// into buffers when short enough, else made stream sounds.
#include <algorithm>

#include "WqLib.h"
#include "core/base/tracked_allocator.h"
#include "core/files/file_access_table.h"
#include "core/files/stream_memory.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"

namespace {

// Locks every buffer of the record over the PCM; a buffer whose region is
// not the handed-over block itself gets it copied in.
int FillPcmBuffers(SoundRecord* record, const void* pcm) {
  for (int i = 0; i < record->bufferCount; ++i) {
    void* region1 = nullptr;
    void* region2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (LockSoundBuffer(&record->buffers[i], 0, record->pcmBytes, &region1, &bytes1, &region2, &bytes2) != 0)
      return LogWrite("サウンドデータの転送に失敗しました_1");
    if (region1 != pcm) {
      const auto* samples = static_cast<const BYTE*>(pcm);
      std::copy(samples, samples + bytes1, static_cast<BYTE*>(region1));
      if (region2 != nullptr) std::copy(samples + bytes1, samples + bytes1 + bytes2, static_cast<BYTE*>(region2));
    }
    if (UnlockSoundBuffer(&record->buffers[i], region1, bytes1, region2, bytes2) != 0)
      return LogWrite("サウンドデータの転送に失敗しました_2");
  }
  return 0;
}

// Decodes the image whole; the decoder and memory stream are closed again.
int DecodeImage(const void* image, std::uint32_t size, WAVEFORMATEX* format, void** pcm, std::uint32_t* pcmBytes) {
  const StreamHandle memory = OpenMemoryStream(image, static_cast<LONG>(size));
  if (memory == 0) return -1;
  StreamSource source{*GetMemoryStreamFunctions(), memory};
  SoundDecoder decoder{};
  if (SetupSoundDecoder(&source, &decoder) != 0) {
    CloseMemoryStream(memory);
    return LogWrite("音声ファイルのＰＣＭへの変換に失敗しました");
  }
  int result = 0;
  if (DecodeSoundToMemory(&decoder, format, pcm, pcmBytes) != 0)
    result = LogWrite("音声ファイルを格納するメモリ領域の確保に失敗しました");
  CloseSoundDecoder(&decoder);
  CloseMemoryStream(memory);
  return result;
}

// Hands the PCM to the record's buffers; -1 leaves it with the caller.
int KeepPcmInBuffers(int handle, const WAVEFORMATEX& format, void* pcm, std::uint32_t pcmBytes, int count) {
  if (format.nAvgBytesPerSec == 0 || pcmBytes / format.nAvgBytesPerSec > kLongestBufferedSeconds) return -1;
  if (CreateSoundHandleBuffers(-1, &format, pcmBytes, 0, count, handle, pcm) != 0) return -1;
  SoundRecord* record = FindSoundRecord(handle);
  // A count below 1 makes no buffer to take the PCM: nothing would read it.
  if (record->bufferCount < 1) TrackedFree(pcm);
  record->frequency = static_cast<std::int32_t>(format.nSamplesPerSec);
  record->format = format;
  record->pcmBytes = pcmBytes;
  return 0;
}

// The record becomes a stream sound over the image, in the create mode given.
int StreamFromImage(int handle, const void* image, std::uint32_t bytes, int shareHandle, int mode) {
  if (AddStreamSoundMemory(image, bytes, 0, handle, mode, shareHandle) != 0 || PrefillStreamSound(handle) != 0) {
    DeleteSoundHandleRecord(handle);
    return -1;
  }
  return handle;
}

// The decoded PCM goes into the record's buffers; a sound too long for them,
// or one no buffer could be made for, streams from the image instead. The
// handle, or -1 with the record deleted.
int KeepDecodedSound(int handle, const void* image, std::uint32_t bytes, int count, int shareHandle,
                     const WAVEFORMATEX& format, void* pcm, std::uint32_t pcmBytes) {
  if (KeepPcmInBuffers(handle, format, pcm, pcmBytes, count) == 0) {
    if (FillPcmBuffers(FindSoundRecord(handle), pcm) != 0) {
      DeleteSoundHandleRecord(handle);
      return -1;
    }
    return handle;
  }
  TrackedFree(pcm);
  return StreamFromImage(handle, image, bytes, shareHandle, kSourceFileImage);
}

// A sound handle for the image in the create mode given. A whole decode
// runs outside the sound lock, which the streaming thread needs for every
// refill meanwhile; only the handle is made and given the PCM under it.
int LoadSoundImage(const void* image, std::uint32_t bytes, int count, int shareHandle, int mode) {
  if (mode != 0) {
    SoundLockGuard lock;
    const int handle = AddSoundData(-1);
    return handle == -1 ? -1 : StreamFromImage(handle, image, bytes, shareHandle, mode);
  }
  WAVEFORMATEX format{};
  void* pcm = nullptr;
  std::uint32_t pcmBytes = 0;
  if (DecodeImage(image, bytes, &format, &pcm, &pcmBytes) != 0) return -1;
  SoundLockGuard lock;
  const int handle = AddSoundData(-1);
  if (handle == -1) {
    TrackedFree(pcm);
    return -1;
  }
  return KeepDecodedSound(handle, image, bytes, count, shareHandle, format, pcm, pcmBytes);
}

}  // namespace

int LoadFileImage(const char* name, void** image, std::uint32_t* size) {
  const FileHandle file = FileAccessOpen(name, 0, 1, 0);
  if (file == 0) return LogWriteFormat("右記のファイルのオープンに失敗しました：%s", name);
  FileAccessSeek(file, 0, SEEK_END);
  const LONG bytes = FileAccessTell(file);
  FileAccessSeek(file, 0, SEEK_SET);
  void* block = bytes > 0 ? TrackedAlloc(static_cast<std::size_t>(bytes), __FILE__, __LINE__) : nullptr;
  if (block == nullptr) {
    FileAccessClose(file);
    return LogWriteFormat("右記のファイルのロードに必要なメモリの確保に失敗しました：%s", name);
  }
  FileAccessRead(block, static_cast<std::size_t>(bytes), 1, file);
  FileAccessClose(file);
  *image = block;
  *size = static_cast<std::uint32_t>(bytes);
  return 0;
}

int LoadSoundFromMemory(const void* image, int size, int count, int shareHandle) {
  if (!SoundStarted() || count > kMaxSoundBuffers || image == nullptr || size <= 0) return -1;
  return LoadSoundImage(image, static_cast<std::uint32_t>(size), count, shareHandle, SoundSystem().createMode);
}

int LoadSound(const char* name, int count, int shareHandle) {
  if (!SoundStarted() || name == nullptr) return -1;
  SoundSystemState& sound = SoundSystem();
  if (sound.createMode != 0) {
    SoundLockGuard lock;
    const int handle = AddSoundData(-1);
    if (handle == -1) return -1;
    if (AddStreamSoundFile(name, 0, handle, sound.createMode, shareHandle) != 0 || PrefillStreamSound(handle) != 0) {
      DeleteSoundHandleRecord(handle);
      return -1;
    }
    return handle;
  }
  void* image = nullptr;
  std::uint32_t size = 0;
  if (LoadFileImage(name, &image, &size) != 0)
    return LogWriteFormat("右記の音声ファイルのロードに失敗しました_1：%s", name);
  const int handle = LoadSoundImage(image, size, std::min(count, kMaxSoundBuffers), -1, 0);
  TrackedFree(image);
  if (handle == -1) return LogWriteFormat("右記の音声ファイルのロードに失敗しました_2：%s", name);
  return handle;
}
