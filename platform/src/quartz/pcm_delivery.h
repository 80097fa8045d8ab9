// What the layer's sound-decoding filters share to put out sound: 16-bit
// PCM's media type, and its delivery in buffer-sized, time-stamped samples.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dshow.h"
#include "platform/mmsystem.h"
#include "quartz/output_pin.h"

namespace wqplat {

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
