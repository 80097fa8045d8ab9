// What the layer's FFmpeg filters share to put out sound: decoded audio
// converted to 16-bit PCM at the stream's own rate (at most two channels),
// its media type, and its delivery in buffer-sized, time-stamped samples.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dshow.h"
#include "platform/mmsystem.h"
#include "quartz/output_pin.h"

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

void DescribePcm(const WAVEFORMATEX& format, D_AM_MEDIA_TYPE* type);
// True for PCM of the same rate and channels, 16-bit.
bool IsPcmOf(const D_AM_MEDIA_TYPE& type, const WAVEFORMATEX& format);

// Sends PCM downstream in pieces that fit the pin's buffers, each stamped
// from `*position` (frames of stream time), which moves on; the first
// sample of a stream is marked as a discontinuity. False when a sample was
// refused or could not be had.
bool DeliverPcm(QuartzOutputPin& pin, std::span<const uint8_t> pcm, const WAVEFORMATEX& format, int64_t* position,
                bool* first);

}  // namespace wqplat
