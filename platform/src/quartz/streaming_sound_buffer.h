// A looping DirectSound buffer that plays a stream: written ahead of its
// play cursor at absolute positions (frames since the buffer was made),
// and turned back to silence behind the cursor, so that a stream that
// runs dry plays silence rather than its last second again.
#pragma once

#include <cstdint>
#include <memory>

#include "dsound/sound_device.h"
#include "platform/dsound.h"

namespace wqplat {

class StreamingSoundBuffer {
 public:
  // A buffer of `frames` frames in `format` on `device`, or null.
  static std::unique_ptr<StreamingSoundBuffer> Create(std::shared_ptr<SoundDevice> device, const WAVEFORMATEX& format,
                                                      DWORD frames);
  ~StreamingSoundBuffer() { buffer_->Release(); }
  StreamingSoundBuffer(const StreamingSoundBuffer&) = delete;
  StreamingSoundBuffer& operator=(const StreamingSoundBuffer&) = delete;

  // Reads the play cursor: the frames heard so far. What was heard since
  // the last call is silenced.
  uint64_t Update();
  uint64_t heard() const { return heard_; }
  // The first frame still ahead of the mixer, as of the last Update.
  uint64_t WritableFrom();
  // One past the last frame that fits, as of the last Update.
  uint64_t WritableTo() const { return heard_ + frames_ - 1; }
  // `count` frames at `at`, within [WritableFrom, WritableTo).
  void Write(uint64_t at, const BYTE* data, uint64_t count);
  // Silences all that has not been heard.
  void Clear();
  void Play() { buffer_->Play(0, 0, D_DSBPLAY_LOOPING); }
  void Stop() { buffer_->Stop(); }
  D_IDirectSoundBuffer* buffer() const { return buffer_; }
  DWORD rate() const { return rate_; }
  DWORD block() const { return block_; }

 private:
  StreamingSoundBuffer(D_IDirectSoundBuffer* buffer, DWORD frames, const VoiceFormat& format)
      : buffer_(buffer),
        frames_(frames),
        block_(format.BlockAlign()),
        rate_(format.rate),
        silence_(format.bits == 8 ? 0x80 : 0) {}
  // Copies `count` frames (or silence, for null) to ring position `at`.
  void Fill(uint64_t at, const BYTE* data, uint64_t count);

  D_IDirectSoundBuffer* const buffer_;
  const DWORD frames_;
  const DWORD block_;
  const DWORD rate_;
  const BYTE silence_;
  DWORD cursor_ = 0;  // the play cursor at the last Update, in frames
  uint64_t heard_ = 0;
};

}  // namespace wqplat
