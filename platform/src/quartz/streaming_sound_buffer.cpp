// A looping sound buffer written ahead of its play cursor.
#include "quartz/streaming_sound_buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dsound/secondary_sound_buffer.h"

namespace wqplat {

std::unique_ptr<StreamingSoundBuffer> StreamingSoundBuffer::Create(std::shared_ptr<SoundDevice> device,
                                                                   const WAVEFORMATEX& format, DWORD frames) {
  VoiceFormat voice{};
  // Fewer than two frames are refused; WritableTo's heard_ + frames_ - 1 leaves one frame of the
  // ring unwritten.
  if (FAILED(CheckPlayableFormat(&format, &voice)) || frames < 2) return nullptr;
  // The store starts as silence: 0x80 for 8-bit samples and 0 otherwise. For example, 16-bit
  // stereo has a block of 4 bytes, so 4800 frames need 19200 bytes.
  auto samples = std::make_shared<SampleStore>(frames * voice.BlockAlign(), voice.bits == 8 ? 0x80 : 0);  // silence
  auto* buffer = new SecondarySoundBuffer(std::move(device), std::move(samples), voice,
                                          D_DSBCAPS_CTRLVOLUME | D_DSBCAPS_CTRLPAN | D_DSBCAPS_GETCURRENTPOSITION2);
  return std::unique_ptr<StreamingSoundBuffer>(new StreamingSoundBuffer(buffer, frames, voice));
}

uint64_t StreamingSoundBuffer::Update() {
  DWORD play = 0;
  DWORD write = 0;
  buffer_->GetCurrentPosition(&play, &write);
  const DWORD now = play / block_;
  // The distance is taken modulo the ring, so it lies in [0, frames_). With frames_ 1000, cursor_
  // 900 and now 100, it is (100 + 1000 - 900) % 1000 = 200.
  const DWORD moved = (now + frames_ - cursor_) % frames_;
  // heard_ modulo frames_ always equals cursor_, since both start at 0 and advance by moved.
  // Filling from heard_ therefore silences exactly the frames the cursor passed.
  Fill(heard_, nullptr, moved);
  cursor_ = now;
  heard_ += moved;
  return heard_;
}

uint64_t StreamingSoundBuffer::WritableFrom() {
  DWORD play = 0;
  DWORD write = 0;
  buffer_->GetCurrentPosition(&play, &write);
  // The write cursor becomes an absolute position by its distance ahead of cursor_. With heard_
  // 5000, cursor_ 0 and a write cursor at frame 30, the result is 5030.
  return heard_ + ((write / block_) + frames_ - cursor_) % frames_;
}

void StreamingSoundBuffer::Write(uint64_t at, const BYTE* data, uint64_t count) { Fill(at, data, count); }

// Starting at heard_, a whole ring of frames covers everything not yet heard.
void StreamingSoundBuffer::Clear() { Fill(heard_, nullptr, frames_); }

void StreamingSoundBuffer::Fill(uint64_t at, const BYTE* data, uint64_t count) {
  if (count == 0) return;
  // The count is capped at one ring. The Lock may split it at the ring's end: with frames_ 1000, a
  // block of 4, at 1900 and count 200, the offset is 3600, the first region is 400 bytes and the
  // second region is 400 bytes at offset 0.
  const auto offset = static_cast<DWORD>(at % frames_) * block_;
  const auto bytes = static_cast<DWORD>(std::min<uint64_t>(count, frames_)) * block_;
  void* first = nullptr;
  void* second = nullptr;
  DWORD first_bytes = 0;
  DWORD second_bytes = 0;
  if (FAILED(buffer_->Lock(offset, bytes, &first, &first_bytes, &second, &second_bytes, 0))) return;
  for (auto [region, size] : {std::pair{first, first_bytes}, std::pair{second, second_bytes}}) {
    if (region == nullptr) continue;
    if (data) {
      std::memcpy(region, data, size);
      // The source advances across both regions, so the second region continues where the first
      // one ended.
      data += size;
    } else {
      std::memset(region, silence_, size);
    }
  }
  buffer_->Unlock(first, first_bytes, second, second_bytes);
}

}  // namespace wqplat
