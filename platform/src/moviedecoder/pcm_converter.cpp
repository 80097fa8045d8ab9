// Converting decoded sound into 16-bit PCM.
#include "moviedecoder/pcm_converter.h"

#include <algorithm>

namespace wqplat {

bool PcmConverter::Open(AVCodecContext& decoder) {
  if (decoder.sample_rate <= 0 || decoder.ch_layout.nb_channels <= 0) return false;
  // More than two channels are mixed down to the default two-channel layout, so a 6-channel stream
  // comes out as stereo. The rate is the same in and out, so only the sample format and the layout
  // change.
  const int channels = std::min(decoder.ch_layout.nb_channels, 2);
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, channels);
  swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_S16, decoder.sample_rate, &decoder.ch_layout,
                      decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
  // On failure the resampler is freed and set to null, so the destructor's swr_free has nothing
  // left to free.
  if (resampler_ == nullptr || swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return false;
  }
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = static_cast<WORD>(channels);
  format_.nSamplesPerSec = static_cast<DWORD>(decoder.sample_rate);
  format_.wBitsPerSample = 16;
  format_.nBlockAlign = static_cast<WORD>(channels * 2);
  // For stereo at 48000 Hz this gives a block align of 4 and 192000 bytes a second.
  format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
  return true;
}

std::span<const uint8_t> PcmConverter::Convert(const AVFrame& frame) {
  // The capacity counts samples the resampler still holds as well as this frame's. The span covers
  // only the samples made, and the reused vector makes it invalid after the next call.
  const int capacity = swr_get_out_samples(resampler_, frame.nb_samples);
  converted_.resize(static_cast<size_t>(std::max(capacity, 0)) * format_.nBlockAlign);
  uint8_t* out = converted_.data();
  const int made =
      swr_convert(resampler_, &out, capacity, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  return {converted_.data(), static_cast<size_t>(std::max(made, 0)) * format_.nBlockAlign};
}

}  // namespace wqplat
