// Time in the graph's units (100 ns) from FFmpeg's stream time stamps.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdint>

#include "moviedecoder/movie_decoder.h"

namespace wqplat {

inline int64_t ToReferenceTime(int64_t value, AVRational base) {
  return av_rescale_q(value, base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
}

// Where the file's time begins: MPEG program streams begin later than 0.
// Taken from the streams' own start stamps, as the file's start is rounded
// to microseconds and a first picture would then begin a few units late.
inline int64_t FileStart(const AVFormatContext& format) {
  int64_t start = INT64_MAX;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream& stream = *format.streams[i];
    if (stream.start_time != AV_NOPTS_VALUE)
      start = std::min(start, ToReferenceTime(stream.start_time, stream.time_base));
  }
  if (start != INT64_MAX) return start;
  return format.start_time == AV_NOPTS_VALUE ? 0 : av_rescale(format.start_time, kUnitsPerSecond, AV_TIME_BASE);
}

// A frame's time from the file's start, or AV_NOPTS_VALUE when it has none.
inline int64_t FrameTime(const AVFormatContext& format, int stream_index, const AVFrame& frame) {
  const int64_t stamp = frame.best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return ToReferenceTime(stamp, format.streams[stream_index]->time_base) - FileStart(format);
}

}  // namespace wqplat
