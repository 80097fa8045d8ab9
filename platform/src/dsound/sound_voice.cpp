// One voice of the mixer: samples, format, cursor, state and gains.
#include "dsound/sound_voice.h"

#include <cmath>

#include "platform/dsound.h"

namespace wqplat {
namespace {

// Hundredths of a decibel as a gain in 1/65536.
std::int32_t GainOf(LONG hundredths_db) {
  // Hundredths of a dB over 2000 is dB over 20, the amplitude exponent. For example, 0 gives 65536
  // (unity), and -600 gives 10^-0.3 × 65536, about 32846 (half amplitude).
  return static_cast<std::int32_t>(std::lround(std::pow(10.0, hundredths_db / 2000.0) * 65536.0));
}

}  // namespace

HRESULT CheckPlayableFormat(const WAVEFORMATEX* format, VoiceFormat* voice) {
  if (format == nullptr) return D_DSERR_INVALIDPARAM;
  if (format->wFormatTag != WAVE_FORMAT_PCM) return D_DSERR_BADFORMAT;
  const VoiceFormat checked{format->nChannels, format->wBitsPerSample, format->nSamplesPerSec};
  const bool layout_known =
      (checked.channels == 1 || checked.channels == 2) && (checked.bits == 8 || checked.bits == 16);
  // The block align must equal channels × bits / 8 exactly: 2 channels of 16 bits need 4. The byte
  // rate is only required to be non-zero.
  if (!layout_known || format->nBlockAlign != checked.BlockAlign() || checked.rate < D_DSBFREQUENCY_MIN ||
      checked.rate > D_DSBFREQUENCY_MAX || format->nAvgBytesPerSec == 0) {
    return D_DSERR_INVALIDPARAM;
  }
  *voice = checked;
  return D_DS_OK;
}

// `frames` rounds down, so a trailing partial frame in the bytes is never played.
SoundVoice::SoundVoice(SampleBytes bytes, VoiceFormat voice_format)
    : samples(std::move(bytes)),
      format(voice_format),
      frames(static_cast<DWORD>(samples->size() / voice_format.BlockAlign())),
      frequency(voice_format.rate) {}

std::uint64_t SoundVoice::StepPerDeviceFrame(DWORD device_rate) const {
  // For example, a 22050 Hz voice on a 44100 Hz device steps (22050 << 32) / 44100 = 0x80000000,
  // half a frame per device frame; any remainder of the division is dropped.
  return (std::uint64_t{frequency} << kCursorFractionBits) / device_rate;
}

bool SoundVoice::Advance(std::uint64_t distance) {
  const std::uint64_t end = EndPosition();
  // `cursor` is below `end`, so `end - cursor` cannot wrap; a step that stays short of the end is
  // a plain add.
  if (distance < end - cursor) {
    cursor += distance;
    return true;
  }
  if (looping) {
    // Reducing `distance` first lets one step span several whole buffers. With 100 frames, a
    // cursor at 99.5 frames and a step of 1 frame, the cursor lands at 0.5 frames.
    cursor = (cursor + distance % end) % end;
    return true;
  }
  playing = false;
  cursor = 0;
  return false;
}

void SoundVoice::SetGains(LONG new_volume, LONG new_pan) {
  volume = new_volume;
  pan = new_pan;
  const std::int32_t gain = GainOf(volume);
  // A positive pan attenuates only the left channel by `pan` hundredths of a dB, and a negative
  // pan attenuates only the right. The product is formed in 64 bits before the shift back to
  // 1/65536.
  left_gain = static_cast<std::int32_t>(std::int64_t{gain} * GainOf(pan > 0 ? -pan : 0) >> 16);
  right_gain = static_cast<std::int32_t>(std::int64_t{gain} * GainOf(pan < 0 ? pan : 0) >> 16);
}

}  // namespace wqplat
