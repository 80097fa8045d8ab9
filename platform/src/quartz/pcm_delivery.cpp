// Describing 16-bit PCM as a media type and delivering it in samples.
#include "quartz/pcm_delivery.h"

#include <algorithm>
#include <cstring>

#include "moviedecoder/movie_decoder.h"

namespace wqplat {

// Any earlier contents of `*type` are overwritten; the new pbFormat is task memory holding a copy
// of `format`.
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

// Byte rate and block alignment of the offered format are not compared, only channels, rate and 16
// bits.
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
    // Rounding down to whole frames keeps every sample frame-aligned; for example, a 1000-byte
    // buffer with 6-byte blocks carries 996 bytes.
    const size_t piece = std::min(pcm.size(), static_cast<size_t>(sample->GetSize()) / block * block);
    std::memcpy(buffer, pcm.data(), piece);
    const auto frames = static_cast<int64_t>(piece / block);
    // Start and stop are the frame counts scaled by kUnitsPerSecond over the sample rate.
    // Consecutive samples therefore meet exactly, because each stop is computed from the same
    // position the next start uses.
    D_REFERENCE_TIME start = RescaleRounded(*position, kUnitsPerSecond, format.nSamplesPerSec);
    D_REFERENCE_TIME stop = RescaleRounded(*position + frames, kUnitsPerSecond, format.nSamplesPerSec);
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
