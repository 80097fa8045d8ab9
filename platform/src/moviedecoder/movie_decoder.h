// What the movie decoder module offers the filters that read movies and
// sound streams: streams opened from a file or a byte source, decoded frame
// by frame into pictures and PCM. Free of the decoding library's own types,
// so that quartz compiles against it and loads the module (and with it the
// library) only when a movie first needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/mmsystem.h"
#include "platform/windows.h"

namespace wqplat {

constexpr int64_t kUnitsPerSecond = 10'000'000;  // the graph's time: 100 ns
// The time of a frame that carries none.
constexpr int64_t kNoFrameTime = INT64_MIN;

// value * multiplier / divisor, to the nearest (halves away from zero).
inline int64_t RescaleRounded(int64_t value, int64_t multiplier, int64_t divisor) {
  const __int128 product = static_cast<__int128>(value) * multiplier;
  const __int128 half = divisor / 2;
  return static_cast<int64_t>(product < 0 ? -((-product + half) / divisor) : (product + half) / divisor);
}

// A frame just decoded, lent for the call that hands it over.
class DecodedFrame {
 public:
  // From the file's start, in 100 ns units; kNoFrameTime when unstamped.
  virtual int64_t Time() const = 0;
  // A picture as bottom-up BGR rows of the stream's size, each padded to a
  // multiple of 4 bytes.
  virtual void WritePicture(uint8_t* buffer) const = 0;
  // Sound as interleaved 16-bit PCM in the stream's format, valid until the
  // next frame.
  virtual std::span<const uint8_t> Pcm() const = 0;

 protected:
  ~DecodedFrame() = default;
};

// One stream of a file, through a reading of the file of its own.
class DecodedStream {
 public:
  virtual ~DecodedStream() = default;
  // Whether the container guesses its length (MPEG program streams do)
  // rather than knowing it from its headers or an index.
  virtual bool LengthIsGuessed() const = 0;
  // To `time` (100 ns from the file's start), or the key position before
  // it, with the decoder emptied.
  virtual void Seek(int64_t time) = 0;
  // To the first packet, with the decoder emptied.
  virtual void Rewind() = 0;
  // Hands each frame to `on_frame` (false ends the decoding) until the
  // input is used up or `stopping()` turns true. True when every frame of
  // the input went through.
  virtual bool Decode(const std::function<bool()>& stopping,
                      const std::function<bool(const DecodedFrame&)>& on_frame) = 0;
};

struct MovieVideo {
  int width = 0;
  int height = 0;
  int64_t frame_duration = 0;  // 100 ns units
  int64_t duration = 0;
};

// Bytes read on demand, for a stream the graph reads through a pin.
class ByteSource {
 public:
  virtual int64_t Length() = 0;
  // False when the bytes cannot be had.
  virtual bool Read(int64_t position, int32_t count, uint8_t* buffer) = 0;

 protected:
  ~ByteSource() = default;
};

// The module's one export, WqMovieDecoder(), returns this table.
struct MovieDecoderFunctions {
  // The file's best video stream; D_VFW_E_UNKNOWN_FILE_TYPE for what is not
  // a movie (pictures too), D_VFW_E_INVALID_FILE_FORMAT or
  // D_VFW_E_UNSUPPORTED_STREAM for one that cannot be read.
  HRESULT (*open_video)(const char* path, MovieVideo* video, DecodedStream** stream);
  // The file's best sound stream, or null when it has none it can convert.
  DecodedStream* (*open_sound)(const char* path, WAVEFORMATEX* format);
  // The first sound stream of bytes read through `source` (which must
  // outlive the stream). S_OK with a null stream when the bytes hold no
  // sound; D_VFW_E_TYPE_NOT_ACCEPTED when they cannot be read.
  HRESULT (*open_sound_bytes)(ByteSource* source, WAVEFORMATEX* format, DecodedStream** stream);
};

}  // namespace wqplat

extern "C" {
using WqMovieDecoderEntry = const wqplat::MovieDecoderFunctions* (*)();
}
