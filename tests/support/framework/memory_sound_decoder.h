// A sound decoder over a memory copy of a file's bytes, closed at the end.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/files/stream_memory.h"
#include "sound/sound_decoder.h"

namespace wqtest {

class MemoryDecoder {
 public:
  explicit MemoryDecoder(std::string bytes) : bytes_(std::move(bytes)) {
    stream_ =
        StreamSource{*GetMemoryStreamFunctions(), OpenMemoryStream(bytes_.data(), static_cast<LONG>(bytes_.size()))};
    result_ = SetupSoundDecoder(&stream_, &decoder_);
  }
  ~MemoryDecoder() {
    if (result_ == 0) CloseSoundDecoder(&decoder_);
    CloseMemoryStream(stream_.handle);
  }
  MemoryDecoder(const MemoryDecoder&) = delete;
  MemoryDecoder& operator=(const MemoryDecoder&) = delete;

  int result() const { return result_; }
  SoundDecoder& decoder() { return decoder_; }
  // The 16-bit samples from where the decoder stands to the end.
  std::vector<std::int16_t> ReadAll() {
    std::vector<std::int16_t> samples;
    std::int16_t block[512];
    int read = 0;
    while ((read = ReadSoundDecoder(&decoder_, block, sizeof block)) > 0)
      samples.insert(samples.end(), block, block + read / 2);
    return samples;
  }

 private:
  std::string bytes_;
  StreamSource stream_{};
  SoundDecoder decoder_{};
  int result_ = -1;
};

}  // namespace wqtest
