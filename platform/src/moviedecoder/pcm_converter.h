// Decoded sound converted to 16-bit PCM at the stream's own rate, at most
// two channels.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <span>
#include <vector>

#include "platform/mmsystem.h"

namespace wqplat {

class PcmConverter {
 public:
  PcmConverter() = default;
  ~PcmConverter() { swr_free(&resampler_); }
  PcmConverter(const PcmConverter&) = delete;
  PcmConverter& operator=(const PcmConverter&) = delete;

  // False for a decoder whose sound cannot be converted.
  bool Open(AVCodecContext& decoder);
  const WAVEFORMATEX& format() const { return format_; }
  // The frame as interleaved 16-bit PCM, valid until the next call.
  std::span<const uint8_t> Convert(const AVFrame& frame);

 private:
  SwrContext* resampler_ = nullptr;
  WAVEFORMATEX format_{};
  std::vector<uint8_t> converted_;
};

}  // namespace wqplat
