// Converting decoded audio into 16-bit PCM samples and delivering them.
#include "quartz/pcm_conversion.h"

#include <algorithm>
#include <cstring>

namespace wqplat {

// Keeps the decoder's rate and cuts the channels to at most two. For example, 6-channel 48000 Hz
// input gives 2 channels, nBlockAlign 4 and nAvgBytesPerSec 192000.
bool PcmConverter::Open(AVCodecContext& decoder) {
  if (decoder.sample_rate <= 0 || decoder.ch_layout.nb_channels <= 0) return false;
  const int channels = std::min(decoder.ch_layout.nb_channels, 2);
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, channels);
  swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_S16, decoder.sample_rate, &decoder.ch_layout,
                      decoder.sample_fmt, decoder.sample_rate, 0, nullptr);
  // swr_free nulls resampler_, so after a failed Open the destructor frees nothing twice.
  if (resampler_ == nullptr || swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return false;
  }
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = static_cast<WORD>(channels);
  format_.nSamplesPerSec = static_cast<DWORD>(decoder.sample_rate);
  format_.wBitsPerSample = 16;
  format_.nBlockAlign = static_cast<WORD>(channels * 2);
  format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
  return true;
}

// Capacity comes from swr_get_out_samples, which also counts samples held back from earlier calls.
// For 1024 stereo frames the buffer is at least 4096 bytes. Negative results clamp to zero, so an
// error yields an empty span rather than a huge resize.
std::span<const uint8_t> PcmConverter::Convert(const AVFrame& frame) {
  const int capacity = swr_get_out_samples(resampler_, frame.nb_samples);
  converted_.resize(static_cast<size_t>(std::max(capacity, 0)) * format_.nBlockAlign);
  uint8_t* out = converted_.data();
  const int made =
      swr_convert(resampler_, &out, capacity, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  return {converted_.data(), static_cast<size_t>(std::max(made, 0)) * format_.nBlockAlign};
}

// The format block is allocated with CoTaskMemAlloc, so whoever frees the media type frees it as
// task memory.
void DescribePcm(const WAVEFORMATEX& format, D_AM_MEDIA_TYPE* type) {
  *type = D_AM_MEDIA_TYPE{};
  type->majortype = D_MEDIATYPE_Audio;
  type->subtype = D_MEDIASUBTYPE_PCM;
  type->bFixedSizeSamples = TRUE;
  type->lSampleSize = format.nBlockAlign;
  type->formattype = D_FORMAT_WaveFormatEx;
  type->cbFormat = sizeof(WAVEFORMATEX);
  type->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
  std::memcpy(type->pbFormat, &format, sizeof(format));
}

// Only the channel count, rate and bit depth are compared; the offered block alignment and byte
// rate are not checked.
bool IsPcmOf(const D_AM_MEDIA_TYPE& type, const WAVEFORMATEX& format) {
  if (type.majortype != D_MEDIATYPE_Audio || type.subtype != D_MEDIASUBTYPE_PCM ||
      type.formattype != D_FORMAT_WaveFormatEx || type.cbFormat < sizeof(WAVEFORMATEX)) {
    return false;
  }
  const auto* offered = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
  return offered->nChannels == format.nChannels && offered->nSamplesPerSec == format.nSamplesPerSec &&
         offered->wBitsPerSample == 16;
}

bool DeliverPcm(QuartzOutputPin& pin, std::span<const uint8_t> pcm, const WAVEFORMATEX& format, int64_t* position,
                bool* first) {
  const size_t block = format.nBlockAlign;
  while (!pcm.empty()) {
    D_IMediaSample* sample = nullptr;
    if (FAILED(pin.GetDeliveryBuffer(&sample))) return false;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    // Each piece is the buffer size cut down to whole frames. With a 4-byte block, a 4097-byte
    // buffer carries 4096 bytes.
    const size_t piece = std::min(pcm.size(), static_cast<size_t>(sample->GetSize()) / block * block);
    std::memcpy(buffer, pcm.data(), piece);
    const auto frames = static_cast<int64_t>(piece / block);
    // At 44100 Hz, position 44100 with 1024 frames gives a start of 10,000,000 and a stop of
    // 10,232,200, rounded by av_rescale.
    D_REFERENCE_TIME start = av_rescale(*position, 10'000'000, format.nSamplesPerSec);
    D_REFERENCE_TIME stop = av_rescale(*position + frames, 10'000'000, format.nSamplesPerSec);
    sample->SetTime(&start, &stop);
    sample->SetActualDataLength(static_cast<LONG>(piece));
    sample->SetSyncPoint(TRUE);
    sample->SetDiscontinuity(*first ? TRUE : FALSE);
    *first = false;
    const HRESULT delivered = pin.Deliver(sample);
    sample->Release();
    if (delivered != S_OK) return false;
    *position += frames;
    pcm = pcm.subspan(piece);
  }
  return true;
}

}  // namespace wqplat
