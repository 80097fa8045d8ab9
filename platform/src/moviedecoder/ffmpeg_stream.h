// One stream of a file as FFmpeg reads it: a reading of the file (or of a
// byte source) of its own, the stream's decoder, and what turns its frames
// into pictures (a scaler) or 16-bit PCM (a converter).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <vector>

#include "moviedecoder/movie_decoder.h"
#include "moviedecoder/pcm_converter.h"

namespace wqplat {

struct ByteSourceIo;

class FfmpegStream final : public DecodedStream {
 public:
  // Read from a file, or through `source` when one is given.
  explicit FfmpegStream(ByteSource* source = nullptr);
  ~FfmpegStream() override;
  FfmpegStream(const FfmpegStream&) = delete;
  FfmpegStream& operator=(const FfmpegStream&) = delete;

  // Opens the container (`path` is ignored for a byte source) and reads
  // its streams' parameters.
  bool OpenInput(const char* path);
  AVFormatContext& format() { return *format_; }
  // The decoder of the stream at `index`, which this stream then is.
  bool OpenDecoder(int index);
  AVCodecContext& decoder() { return *decoder_; }
  // Pictures come out at this size.
  void SetPictureSize(int width, int height);
  // Sound comes out as PCM; false when it cannot be converted.
  bool OpenConverter();
  const WAVEFORMATEX& pcm_format() const { return converter_.format(); }

  bool LengthIsGuessed() const override;
  void Seek(int64_t time) override;
  void Rewind() override;
  bool Decode(const std::function<bool()>& stopping, const std::function<bool(const DecodedFrame&)>& on_frame) override;

 private:
  class Frame;

  void WritePicture(const AVFrame& frame, uint8_t* buffer);

  std::unique_ptr<ByteSourceIo> io_;
  AVIOContext* avio_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  int index_ = -1;
  SwsContext* scaler_ = nullptr;
  std::vector<uint8_t> scratch_;  // the scaler's output, top-down
  int width_ = 0;
  int height_ = 0;
  PcmConverter converter_;
};

}  // namespace wqplat
