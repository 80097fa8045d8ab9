// Measuring a movie's length where its container only guesses it.
#include "moviedecoder/movie_length.h"

#include <algorithm>

#include "moviedecoder/ffmpeg_time.h"

namespace wqplat {

bool LengthIsGuessed(const AVFormatContext& format) {
  return format.duration_estimation_method != AVFMT_DURATION_FROM_STREAM;
}

// A stream of constant rate ends its pictures' count of frames after its
// first stamp; one whose stamps run on further (pictures the parser joined)
// ends a frame after its latest. Counted in the stream's own time base, so
// that a length of whole seconds comes out whole.
int64_t ScanVideoLength(const std::string& path, AVRational frame_rate) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
  int64_t end = 0;
  const int index = avformat_find_stream_info(format, nullptr) < 0
                        ? AVERROR_STREAM_NOT_FOUND
                        : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index >= 0) {
    const AVStream* stream = format->streams[index];
    const int64_t frame = std::max<int64_t>(av_rescale_q(1, av_inv_q(frame_rate), stream->time_base), 1);
    AVPacket* packet = av_packet_alloc();
    int64_t first = AV_NOPTS_VALUE;
    int64_t latest = AV_NOPTS_VALUE;
    int64_t pictures = 0;
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) {
        ++pictures;
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (stamp != AV_NOPTS_VALUE) {
          first = first == AV_NOPTS_VALUE ? stamp : std::min(first, stamp);
          latest = latest == AV_NOPTS_VALUE ? stamp : std::max(latest, stamp);
        }
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (first != AV_NOPTS_VALUE) {
      end = ToReferenceTime(std::max(first + pictures * frame, latest + frame), stream->time_base) - FileStart(*format);
    }
  }
  avformat_close_input(&format);
  return end;
}

}  // namespace wqplat
