// The module's one export: streams opened from movie files and from byte
// sources, for quartz's movie source and audio parser.
#include <algorithm>
#include <cstring>
#include <memory>

#include "moviedecoder/ffmpeg_decode_loop.h"
#include "moviedecoder/ffmpeg_stream.h"
#include "moviedecoder/ffmpeg_time.h"
#include "moviedecoder/movie_decoder.h"
#include "moviedecoder/movie_length.h"
#include "platform/dshow.h"

namespace wqplat {
namespace {

// The rate of a video stream that does not say its own.
constexpr int kDefaultFramesPerSecond = 25;

// Containers that hold pictures, not movies.
bool IsPictureFormat(const AVFormatContext& format, const AVStream& stream) {
  // Judged first by the demuxer's name, then by whether the chosen stream is an attached picture
  // such as cover art.
  const char* name = format.iformat->name;
  if (std::strstr(name, "_pipe") || std::strcmp(name, "image2") == 0 || std::strcmp(name, "gif") == 0 ||
      std::strcmp(name, "apng") == 0) {
    return true;
  }
  return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

// Every error return leaves *opened null, and the unique_ptr frees the partly opened stream.
HRESULT OpenVideo(const char* path, MovieVideo* video, DecodedStream** opened) {
  *opened = nullptr;
  auto stream = std::make_unique<FfmpegStream>();
  if (!stream->OpenInput(path)) return D_VFW_E_UNKNOWN_FILE_TYPE;
  AVFormatContext& format = stream->format();
  // Fills in the streams' codec parameters, which the choice of stream and the decoder both need.
  if (avformat_find_stream_info(&format, nullptr) < 0) return D_VFW_E_INVALID_FILE_FORMAT;
  const int index = av_find_best_stream(&format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return D_VFW_E_UNSUPPORTED_STREAM;
  AVStream& picture = *format.streams[index];
  // Checked after the choice, so a file whose best video stream is an attached picture does not
  // count as a movie.
  if (IsPictureFormat(format, picture)) return D_VFW_E_UNKNOWN_FILE_TYPE;
  if (!stream->OpenDecoder(index)) return D_VFW_E_UNSUPPORTED_STREAM;
  video->width = stream->decoder().width;
  video->height = stream->decoder().height;
  // The size comes from the opened decoder rather than the container, and a size of zero is
  // rejected as an invalid file.
  if (video->width <= 0 || video->height <= 0) return D_VFW_E_INVALID_FILE_FORMAT;
  stream->SetPictureSize(video->width, video->height);
  AVRational rate = av_guess_frame_rate(&format, &picture, nullptr);
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{kDefaultFramesPerSecond, 1};
  // Rounded to the nearest unit: 30000/1001 frames a second gives 10,000,000 * 1001 / 30000 =
  // 333,666.67, so 333,667 units, and the default of 25 gives 400,000.
  video->frame_duration = av_rescale(kUnitsPerSecond, rate.den, rate.num);
  video->duration = 0;
  if (picture.duration != AV_NOPTS_VALUE) video->duration = ToReferenceTime(picture.duration, picture.time_base);
  // The file's length, when longer, stands (its sound may run on); where
  // the container only guesses, the pictures are counted.
  if (format.duration != AV_NOPTS_VALUE) {
    // The file's duration is in microseconds, so 2,500,000 becomes 25,000,000 units.
    video->duration = std::max(video->duration, av_rescale(format.duration, kUnitsPerSecond, AV_TIME_BASE));
  }
  // ScanVideoLength opens the path again and reads every packet, so it runs only when the length
  // is guessed.
  if (LengthIsGuessed(format)) video->duration = std::max(video->duration, ScanVideoLength(path, rate));
  *opened = stream.release();
  return S_OK;
}

// Returns null on any failure; a stream is offered only once its converter has opened, so its PCM
// format is known.
DecodedStream* OpenSound(const char* path, WAVEFORMATEX* pcm_format) {
  auto stream = std::make_unique<FfmpegStream>();
  if (!stream->OpenInput(path) || avformat_find_stream_info(&stream->format(), nullptr) < 0) return nullptr;
  const int index = av_find_best_stream(&stream->format(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0 || !stream->OpenDecoder(index) || !stream->OpenConverter()) return nullptr;
  *pcm_format = stream->pcm_format();
  return stream.release();
}

HRESULT OpenSoundBytes(ByteSource* source, WAVEFORMATEX* pcm_format, DecodedStream** opened) {
  *opened = nullptr;
  auto stream = std::make_unique<FfmpegStream>(source);
  if (!stream->OpenInput(nullptr) || avformat_find_stream_info(&stream->format(), nullptr) < 0) {
    return D_VFW_E_TYPE_NOT_ACCEPTED;
  }
  const AVFormatContext& format = stream->format();
  int index = -1;
  // Takes the first audio stream in file order rather than FFmpeg's best, and the loop ends once
  // one is found.
  for (unsigned i = 0; i < format.nb_streams && index < 0; ++i) {
    if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) index = static_cast<int>(i);
  }
  if (index < 0) return S_OK;  // nothing to offer
  if (!stream->OpenDecoder(index) || !stream->OpenConverter()) return D_VFW_E_TYPE_NOT_ACCEPTED;
  *pcm_format = stream->pcm_format();
  *opened = stream.release();
  return S_OK;
}

}  // namespace
}  // namespace wqplat

// Quiets FFmpeg's log on each call and returns the same static table every time.
extern "C" __attribute__((visibility("default"))) const wqplat::MovieDecoderFunctions* WqMovieDecoder() {
  wqplat::QuietFfmpegLog();
  static constexpr wqplat::MovieDecoderFunctions kFunctions{&wqplat::OpenVideo, &wqplat::OpenSound,
                                                            &wqplat::OpenSoundBytes};
  return &kFunctions;
}
