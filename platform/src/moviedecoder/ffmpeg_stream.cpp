// A stream of a file read and decoded by FFmpeg, handed out frame by frame.
#include "moviedecoder/ffmpeg_stream.h"

#include <algorithm>
#include <cstring>

#include "moviedecoder/ffmpeg_decode_loop.h"
#include "moviedecoder/ffmpeg_time.h"
#include "moviedecoder/movie_length.h"

namespace wqplat {

// Size of the buffer that FFmpeg reads the byte source through; it comes from av_malloc because
// the destructor gives it back with av_freep.
constexpr int kIoBufferBytes = 32 * 1024;

// FFmpeg's reads and seeks, served by the byte source.
struct ByteSourceIo {
  ByteSource* source;
  int64_t position = 0;

  // Clamps each read to the bytes left: with a length of 100 and a position of 90, a request for
  // 32768 reads 10, and the next read returns AVERROR_EOF. The position moves only after a
  // successful read.
  static int Read(void* opaque, uint8_t* buffer, int size) {
    auto* io = static_cast<ByteSourceIo*>(opaque);
    const int64_t left = io->source->Length() - io->position;
    const auto count = static_cast<int32_t>(std::min<int64_t>(size, left));
    if (count <= 0) return AVERROR_EOF;
    if (!io->source->Read(io->position, count, buffer)) return AVERROR(EIO);
    io->position += count;
    return count;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* io = static_cast<ByteSourceIo*>(opaque);
    const int64_t total = io->source->Length();
    // The AVSEEK_FORCE bit is masked off, so a forced seek is handled as a plain one; AVSEEK_SIZE
    // reports the length without moving.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return total;
      case SEEK_SET: io->position = offset; break;
      case SEEK_CUR: io->position += offset; break;
      case SEEK_END: io->position = total + offset; break;
      default: return -1;
    }
    return io->position;
  }
};

// Holds a reference to the decoder's frame, so it is valid only during the on_frame call that
// receives it.
class FfmpegStream::Frame final : public DecodedFrame {
 public:
  Frame(FfmpegStream* stream, const AVFrame& frame) : stream_(stream), frame_(frame) {}

  int64_t Time() const override {
    const int64_t time = FrameTime(*stream_->format_, stream_->index_, frame_);
    return time == AV_NOPTS_VALUE ? kNoFrameTime : time;
  }
  void WritePicture(uint8_t* buffer) const override { stream_->WritePicture(frame_, buffer); }
  std::span<const uint8_t> Pcm() const override { return stream_->converter_.Convert(frame_); }

 private:
  FfmpegStream* const stream_;
  const AVFrame& frame_;
};

// Without a source no I/O context is made, and OpenInput opens the path itself.
FfmpegStream::FfmpegStream(ByteSource* source) {
  if (source == nullptr) return;
  io_ = std::make_unique<ByteSourceIo>(ByteSourceIo{source});
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  // A read-only context (write flag 0) whose callbacks get io_ as their opaque pointer, so io_ has
  // to outlive it.
  avio_ = avio_alloc_context(buffer, kIoBufferBytes, 0, io_.get(), &ByteSourceIo::Read, nullptr, &ByteSourceIo::Seek);
}

FfmpegStream::~FfmpegStream() {
  sws_freeContext(scaler_);
  avcodec_free_context(&decoder_);
  // The container is closed before the I/O context it reads through is freed.
  if (format_) avformat_close_input(&format_);
  if (avio_) {
    av_freep(&avio_->buffer);
    avio_context_free(&avio_);
  }
}

bool FfmpegStream::OpenInput(const char* path) {
  // With a byte source the context is made beforehand with pb already set, so avformat_open_input
  // reads through that context and is given no path.
  if (avio_) {
    format_ = avformat_alloc_context();
    format_->pb = avio_;
    path = nullptr;
  }
  return avformat_open_input(&format_, path, nullptr, nullptr) >= 0;
}

bool FfmpegStream::OpenDecoder(int index) {
  decoder_ = OpenStreamDecoder(*format_->streams[index]);
  index_ = index;
  return decoder_ != nullptr;
}

void FfmpegStream::SetPictureSize(int width, int height) {
  width_ = width;
  height_ = height;
}

bool FfmpegStream::OpenConverter() { return converter_.Open(*decoder_); }

bool FfmpegStream::LengthIsGuessed() const { return wqplat::LengthIsGuessed(*format_); }

// Adds the file's start to a time counted from it, then rescales into the stream's time base: 1 s
// (10,000,000) with a start of 0 and a base of 1/90000 gives 90000. The backward flag lands on a
// key position at or before the target, and the flush drops frames decoded before the seek.
void FfmpegStream::Seek(int64_t time) {
  const int64_t target = av_rescale_q(time + FileStart(*format_), AVRational{1, static_cast<int>(kUnitsPerSecond)},
                                      format_->streams[index_]->time_base);
  avformat_seek_file(format_, index_, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(decoder_);
}

void FfmpegStream::Rewind() {
  av_seek_frame(format_, index_, 0, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(decoder_);
}

bool FfmpegStream::Decode(const std::function<bool()>& stopping,
                          const std::function<bool(const DecodedFrame&)>& on_frame) {
  return DecodeStream(format_, decoder_, index_, stopping, [&](const AVFrame& frame) {
    const Frame lent(this, frame);
    return on_frame(lent);
  });
}

// The scaler's vector code works on whole groups of pixels: it leaves out
// the last group when the row stride has no room for it, and its stores run
// past the last pixel. So it writes into rows with room for whole groups
// (and a spare row after them), which are copied into the buffer bottom-up.
void FfmpegStream::WritePicture(const AVFrame& frame, uint8_t* buffer) {
  scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width_,
                                 height_, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return;
  // The width is rounded up to 32 pixels and the row to 64 bytes: a width of 641 gives 672 pixels,
  // 2016 bytes, and a stride of 2048.
  const int stride = FFALIGN(FFALIGN(width_, 32) * 3, 64);
  const size_t bytes = static_cast<size_t>(stride) * (height_ + 1);
  if (scratch_.size() < bytes) scratch_.resize(bytes);
  uint8_t* rows[4] = {scratch_.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, rows, strides);
  // Destination rows are padded to 4 bytes: a width of 101 gives 303 bytes and a pitch of 304, and
  // only the 303 picture bytes are copied.
  const size_t pitch = (static_cast<size_t>(width_) * 3 + 3) & ~size_t{3};
  // Scratch row 0, the top row, goes to the buffer's last row, which makes the picture bottom-up.
  for (int row = 0; row < height_; ++row) {
    std::memcpy(buffer + pitch * (height_ - 1 - row), scratch_.data() + static_cast<size_t>(stride) * row,
                static_cast<size_t>(width_) * 3);
  }
}

}  // namespace wqplat
