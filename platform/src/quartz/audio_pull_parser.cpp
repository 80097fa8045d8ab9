// The audio stream parser: pulls a byte stream through the upstream pin's
// IAsyncReader, and the movie decoder module decodes its first audio stream
// into 16-bit PCM at the stream's own rate and channel count (at most two).
// A stream without audio connects and offers no output.
#include <algorithm>
#include <memory>

#include "ole32/com_class_table.h"
#include "platform/mmsystem.h"
#include "quartz/audio_pull_parser.h"
#include "quartz/movie_decoder_module.h"
#include "quartz/output_pin.h"
#include "quartz/pcm_delivery.h"
#include "quartz/quartz_filter.h"
#include "quartz/streaming_thread.h"

namespace wqplat {
namespace {

// {8D2C4A91-3E5B-4F60-B7A8-1C9E0D3F5A24}: the layer's own class.
constexpr CLSID kAudioParserClsid = {0x8D2C4A91, 0x3E5B, 0x4F60, {0xB7, 0xA8, 0x1C, 0x9E, 0x0D, 0x3F, 0x5A, 0x24}};

// The module's reads, served by the upstream reader.
class ReaderBytes final : public ByteSource {
 public:
  explicit ReaderBytes(D_IAsyncReader* reader) : reader_(reader) {}
  // The total is returned whether or not the call succeeded; the available count is not used.
  int64_t Length() override {
    LONGLONG total = 0;
    LONGLONG available = 0;
    reader_->Length(&total, &available);
    return total;
  }
  // Any failing SyncRead result becomes false; partial reads are not reported.
  bool Read(int64_t position, int32_t count, uint8_t* buffer) override {
    return SUCCEEDED(reader_->SyncRead(position, count, buffer));
  }

 private:
  D_IAsyncReader* const reader_;
};

// The input pin connecting opens the decoder over the upstream reader, and breaking that
// connection closes it. Pausing from stopped starts a thread that decodes and delivers.
class AudioPullParser final : public QuartzFilter {
 public:
  AudioPullParser() : QuartzFilter(kAudioParserClsid), input_(this), output_(this) {}
  ~AudioPullParser() override { Close(); }

  // Index 1 exists only while a decoded stream is open.
  int PinCount() override { return stream_ ? 2 : 1; }
  QuartzPin* Pin(int index) override {
    if (index == 0) return &input_;
    return index == 1 && stream_ ? &output_ : nullptr;
  }

 protected:
  HRESULT OnPause(D_FILTER_STATE old) override {
    // The thread starts only on a pause that follows a stop, and only when something takes the
    // output. A pause from running leaves it going.
    if (old == D_State_Stopped && output_.IsConnected()) thread_.Start([this] { Stream(); });
    return S_OK;
  }
  void OnStop() override { thread_.Stop(); }

 private:
  class InputPin final : public QuartzPin {
   public:
    explicit InputPin(AudioPullParser* parser) : QuartzPin(parser, D_PINDIR_INPUT, u"Input"), parser_(parser) {}

   protected:
    // Only the major type is checked; whether the bytes can be decoded is decided when the
    // connection completes.
    HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override {
      return type.majortype == D_MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    // A failure to open here fails the connection itself.
    HRESULT CompleteConnect(D_IPin* peer) override { return parser_->Open(peer); }
    void BreakConnect() override { parser_->Close(); }

   private:
    AudioPullParser* const parser_;
  };

  class OutputPin final : public QuartzOutputPin {
   public:
    explicit OutputPin(AudioPullParser* parser) : QuartzOutputPin(parser, u"Audio"), parser_(parser) {}

   protected:
    HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override {
      // Only the exact PCM format the decoder reported in format_ is accepted.
      return IsPcmOf(type, parser_->format_) ? S_OK : S_FALSE;
    }
    bool GetMediaType(int index, D_AM_MEDIA_TYPE* type) override {
      // A single media type is offered, and only once a stream is open.
      if (index != 0 || parser_->stream_ == nullptr) return false;
      DescribePcm(parser_->format_, type);
      return true;
    }
    void DecideBufferSize(D_ALLOCATOR_PROPERTIES* properties) override {
      // Example: a peer asking for 2 buffers of 4096 bytes gets 4 of 16384; larger requests are
      // kept.
      properties->cBuffers = std::max<LONG>(properties->cBuffers, 4);
      properties->cbBuffer = std::max<LONG>(properties->cbBuffer, kSampleBytes);
    }

   private:
    AudioPullParser* const parser_;
  };

  static constexpr LONG kSampleBytes = 16 * 1024;

  HRESULT Open(D_IPin* peer);
  void Close();
  void Stream();

  InputPin input_;
  OutputPin output_;
  StreamingThread thread_;
  D_IAsyncReader* reader_ = nullptr;
  std::unique_ptr<ReaderBytes> bytes_;
  std::unique_ptr<DecodedStream> stream_;
  WAVEFORMATEX format_{};
};

HRESULT AudioPullParser::Open(D_IPin* peer) {
  const MovieDecoderFunctions* decoding = MovieDecoder();
  // Without a decoder module the type is refused before the upstream pin is queried.
  if (decoding == nullptr) return D_VFW_E_TYPE_NOT_ACCEPTED;
  // The reader reference from this query belongs to reader_ and is given back in Close.
  if (FAILED(peer->QueryInterface(D_IID_IAsyncReader, reinterpret_cast<void**>(&reader_)))) {
    reader_ = nullptr;
    return E_NOINTERFACE;
  }
  bytes_ = std::make_unique<ReaderBytes>(reader_);
  DecodedStream* stream = nullptr;
  const HRESULT opened = decoding->open_sound_bytes(bytes_.get(), &format_, &stream);
  // The stream is taken even when opening failed, so that Close frees whatever the module handed
  // out.
  stream_.reset(stream);
  if (FAILED(opened)) Close();
  return opened;
}

void AudioPullParser::Close() {
  // The thread uses stream_ and bytes_, so it stops before they are freed.
  thread_.Stop();
  stream_.reset();
  // bytes_ holds reader_ without a reference, so it goes before the reader is released.
  bytes_.reset();
  if (reader_) reader_->Release();
  reader_ = nullptr;
}

void AudioPullParser::Stream() {
  // A new thread runs after every stop, so decoding restarts from the beginning each time.
  stream_->Rewind();
  // One segment from time 0, open-ended, at normal rate.
  output_.DeliverNewSegment(0, INT64_MAX, 1.0);
  int64_t position = 0;
  bool first = true;
  // The first callback lets decoding stop once the thread is asked to. The second passes each
  // frame's PCM to DeliverPcm, which carries position and first from frame to frame.
  const bool ended = stream_->Decode(
      [this] { return thread_.stopping(); },
      [&](const DecodedFrame& frame) { return DeliverPcm(output_, frame.Pcm(), format_, &position, &first); });
  // End of stream is delivered only when Decode returns true.
  if (ended) output_.DeliverEndOfStream();
}

}  // namespace

HRESULT CreateAudioPullParser(REFIID iid, void** object) { return CreateComClassObject<AudioPullParser>(iid, object); }

}  // namespace wqplat
