// The movie file source: the movie decoder module decodes the file's best
// video stream into bottom-up RGB24 frames (rows padded to 4 bytes), and
// its best audio stream (when it has one) into 16-bit PCM, each on a
// streaming thread and through a reading of the file of its own; either
// output pin seeks both.
#include <algorithm>
#include <memory>

#include "kernel32/path_mapping.h"
#include "kernel32/wide_text.h"
#include "quartz/filter_catalog.h"
#include "quartz/movie_decoder_module.h"
#include "quartz/output_pin.h"
#include "quartz/pcm_delivery.h"
#include "quartz/quartz_filter.h"
#include "quartz/streaming_thread.h"

namespace wqplat {
namespace {

// {5B8E3F2A-7C41-4D0E-9A63-2F1D8C4B7E90}: the layer's own class.
constexpr CLSID kMovieFileSourceClsid = {0x5B8E3F2A, 0x7C41, 0x4D0E, {0x9A, 0x63, 0x2F, 0x1D, 0x8C, 0x4B, 0x7E, 0x90}};

class MovieFileSource final : public QuartzFilter {
 public:
  MovieFileSource() : QuartzFilter(kMovieFileSourceClsid), pin_(this, false), audio_pin_(this, true) {}
  ~MovieFileSource() override { StopStreaming(); }

  HRESULT Open(const std::string& path);
  int PinCount() override { return audio_.stream ? 2 : 1; }
  QuartzPin* Pin(int index) override {
    if (index == 0) return &pin_;
    return index == 1 && audio_.stream ? &audio_pin_ : nullptr;
  }

 protected:
  HRESULT OnPause(D_FILTER_STATE old) override {
    if (old == D_State_Stopped) StartStreaming();
    return S_OK;
  }
  void OnStop() override {
    StopStreaming();  // renderers stop first, so no delivery still blocks
  }

 private:
  class OutputPin final : public QuartzOutputPin, public D_IMediaSeeking {
   public:
    OutputPin(MovieFileSource* source, bool audio)
        : QuartzOutputPin(source, audio ? u"Audio" : u"Video"), source_(source), audio_(audio) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
      if (object && iid == D_IID_IMediaSeeking) {
        *object = static_cast<D_IMediaSeeking*>(this);
        AddRef();
        return S_OK;
      }
      return QuartzOutputPin::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return QuartzOutputPin::AddRef(); }
    ULONG Release() override { return QuartzOutputPin::Release(); }

    HRESULT GetCapabilities(DWORD* capabilities) override {
      if (capabilities == nullptr) return E_POINTER;
      *capabilities = kCapabilities;
      return S_OK;
    }
    HRESULT CheckCapabilities(DWORD* capabilities) override {
      if (capabilities == nullptr) return E_POINTER;
      const DWORD asked = *capabilities;
      *capabilities &= kCapabilities;
      return *capabilities == asked ? S_OK : (*capabilities ? S_FALSE : E_FAIL);
    }
    HRESULT IsFormatSupported(const GUID* format) override {
      if (format == nullptr) return E_POINTER;
      return *format == D_TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    HRESULT QueryPreferredFormat(GUID* format) override { return GetTimeFormat(format); }
    HRESULT GetTimeFormat(GUID* format) override {
      if (format == nullptr) return E_POINTER;
      *format = D_TIME_FORMAT_MEDIA_TIME;
      return S_OK;
    }
    HRESULT IsUsingTimeFormat(const GUID* format) override { return IsFormatSupported(format); }
    HRESULT SetTimeFormat(const GUID* format) override {
      return IsFormatSupported(format) == S_OK ? S_OK : E_INVALIDARG;
    }
    HRESULT GetDuration(LONGLONG* duration) override { return Answer(duration, source_->duration_); }
    HRESULT GetStopPosition(LONGLONG* stop) override { return Answer(stop, source_->stop_); }
    HRESULT GetCurrentPosition(LONGLONG* current) override { return Answer(current, source_->current_.load()); }
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG value,
                              const GUID* source_format) override {
      if (target == nullptr) return E_POINTER;
      if ((target_format && *target_format != D_TIME_FORMAT_MEDIA_TIME) ||
          (source_format && *source_format != D_TIME_FORMAT_MEDIA_TIME)) {
        return E_INVALIDARG;
      }
      *target = value;
      return S_OK;
    }
    HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override {
      return source_->Seek(current, current_flags, stop, stop_flags);
    }
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override {
      if (current) *current = source_->current_;
      if (stop) *stop = source_->stop_;
      return S_OK;
    }
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override {
      if (earliest) *earliest = 0;
      if (latest) *latest = source_->duration_;
      return S_OK;
    }
    HRESULT SetRate(double rate) override { return rate == 1.0 ? S_OK : E_INVALIDARG; }
    HRESULT GetRate(double* rate) override { return Answer(rate, 1.0); }
    HRESULT GetPreroll(LONGLONG* preroll) override { return Answer(preroll, LONGLONG{0}); }

   protected:
    HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override {
      if (audio_) return IsPcmOf(type, source_->audio_.format) ? S_OK : S_FALSE;
      return type.majortype == D_MEDIATYPE_Video && type.subtype == D_MEDIASUBTYPE_RGB24 &&
                     type.formattype == D_FORMAT_VideoInfo
                 ? S_OK
                 : S_FALSE;
    }
    bool GetMediaType(int index, D_AM_MEDIA_TYPE* type) override {
      if (index != 0) return false;
      if (audio_) {
        DescribePcm(source_->audio_.format, type);
      } else {
        source_->DescribeOutput(type);
      }
      return true;
    }
    void DecideBufferSize(D_ALLOCATOR_PROPERTIES* properties) override {
      properties->cBuffers = std::max<LONG>(properties->cBuffers, audio_ ? 4 : 2);
      properties->cbBuffer = std::max<LONG>(properties->cbBuffer, audio_ ? kAudioSampleBytes : source_->FrameBytes());
    }

   private:
    static constexpr DWORD kCapabilities = D_AM_SEEKING_CanSeekAbsolute | D_AM_SEEKING_CanSeekForwards |
                                           D_AM_SEEKING_CanSeekBackwards | D_AM_SEEKING_CanGetCurrentPos |
                                           D_AM_SEEKING_CanGetStopPos | D_AM_SEEKING_CanGetDuration;
    template <class Value>
    static HRESULT Answer(Value* out, Value value) {
      if (out == nullptr) return E_POINTER;
      *out = value;
      return S_OK;
    }
    MovieFileSource* const source_;
    const bool audio_;
  };

  // The sound: a reading of the file of its own, so that neither stream
  // waits for the other's renderer.
  struct AudioStream {
    std::unique_ptr<DecodedStream> stream;
    WAVEFORMATEX format{};
    StreamingThread thread;
  };
  static constexpr LONG kAudioSampleBytes = 16 * 1024;

  LONG Pitch() const { return (width_ * 3 + 3) & ~3; }
  LONG FrameBytes() const { return Pitch() * height_; }
  void DescribeOutput(D_AM_MEDIA_TYPE* type) const;
  HRESULT Seek(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags);
  void StartStreaming();
  void StopStreaming();
  void SeekStreams();
  // Decodes one stream from the segment's start into `on_frame`.
  template <class OnFrame>
  void DecodeFromStart(DecodedStream& stream, const StreamingThread& thread, OnFrame on_frame);
  void Stream();
  void StreamAudio();
  // The frame's PCM within the segment, from the segment's start on.
  bool DeliverAudio(const DecodedFrame& frame, int64_t* position, bool* first);
  // False when the stream should end (stop, flush or a refused sample).
  // `next` is where the frame after this one begins.
  bool DeliverFrame(const DecodedFrame& frame, D_REFERENCE_TIME* next, bool* first);
  // Where delivery ends: the stop the graph set, else the end of the file,
  // for the container's length may be a guess (MPEG program streams stamp
  // only some packets, and ffmpeg often guesses them short).
  D_REFERENCE_TIME DeliveryStop() const { return stop_set_ ? stop_ : INT64_MAX; }

  OutputPin pin_;
  OutputPin audio_pin_;
  AudioStream audio_;
  StreamingThread thread_;
  std::unique_ptr<DecodedStream> video_;
  int width_ = 0;
  int height_ = 0;
  D_REFERENCE_TIME frame_duration_ = 0;
  D_REFERENCE_TIME duration_ = 0;
  D_REFERENCE_TIME start_ = 0;  // where the current segment begins
  D_REFERENCE_TIME stop_ = 0;   // as reported: the container's length until the graph sets one
  bool stop_set_ = false;
  D_REFERENCE_TIME delivered_end_ = 0;  // where the last frame delivered ends
  std::atomic<D_REFERENCE_TIME> current_{0};
};

// Sound that cannot be read leaves the movie without it.
HRESULT MovieFileSource::Open(const std::string& path) {
  const MovieDecoderFunctions* decoding = MovieDecoder();
  if (decoding == nullptr) return D_VFW_E_CANNOT_LOAD_SOURCE_FILTER;
  DecodedStream* video = nullptr;
  MovieVideo described;
  const HRESULT opened = decoding->open_video(path.c_str(), &described, &video);
  video_.reset(video);
  if (FAILED(opened)) return opened;
  width_ = described.width;
  height_ = described.height;
  frame_duration_ = described.frame_duration;
  duration_ = described.duration;
  stop_ = duration_;
  audio_.stream.reset(decoding->open_sound(path.c_str(), &audio_.format));
  return S_OK;
}

void MovieFileSource::DescribeOutput(D_AM_MEDIA_TYPE* type) const {
  *type = D_AM_MEDIA_TYPE{};
  type->majortype = D_MEDIATYPE_Video;
  type->subtype = D_MEDIASUBTYPE_RGB24;
  type->bFixedSizeSamples = TRUE;
  type->lSampleSize = static_cast<ULONG>(FrameBytes());
  type->formattype = D_FORMAT_VideoInfo;
  type->cbFormat = sizeof(D_VIDEOINFOHEADER);
  type->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(D_VIDEOINFOHEADER)));
  auto* info = reinterpret_cast<D_VIDEOINFOHEADER*>(type->pbFormat);
  *info = D_VIDEOINFOHEADER{};
  info->rcSource = {0, 0, width_, height_};
  info->rcTarget = info->rcSource;
  info->AvgTimePerFrame = frame_duration_;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width_;
  info->bmiHeader.biHeight = height_;  // positive: rows run bottom-up
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 24;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(FrameBytes());
}

void MovieFileSource::StartStreaming() {
  if (pin_.IsConnected()) thread_.Start([this] { Stream(); });
  if (audio_pin_.IsConnected()) audio_.thread.Start([this] { StreamAudio(); });
}

void MovieFileSource::StopStreaming() {
  thread_.Stop();
  audio_.thread.Stop();
}

void MovieFileSource::SeekStreams() {
  video_->Seek(start_);
  if (audio_.stream) audio_.stream->Seek(start_);
}

// Files without an index (MPEG program streams) seek by the stamps they
// find: the place found can lie past the key picture the decoder needs, or
// in the middle of a sound frame, and the first frame decoded then begins
// after the segment's start. The stream is then sought again, twice as far
// back each time, until its first frame covers the start or it is read from
// the file's beginning; frames before the start are skipped on delivery.
// A stream with nothing left after the place found is sought back too.
template <class OnFrame>
void MovieFileSource::DecodeFromStart(DecodedStream& stream, const StreamingThread& thread, OnFrame on_frame) {
  // Containers that know their length (from an index) seek exactly.
  D_REFERENCE_TIME back = start_ > 0 && stream.LengthIsGuessed() ? kUnitsPerSecond / 2 : 0;
  for (;;) {
    bool checked = back == 0;
    bool too_late = false;
    stream.Decode([&thread] { return thread.stopping(); },
                  [&](const DecodedFrame& frame) {
                    if (!checked) {
                      checked = true;
                      const int64_t time = frame.Time();
                      too_late = time != kNoFrameTime && time > start_;
                      if (too_late) return false;
                    }
                    return on_frame(frame);
                  });
    // A seek can also land past the last picture.
    if (!checked && !thread.stopping()) too_late = true;
    if (!too_late) return;
    stream.Seek(std::max<D_REFERENCE_TIME>(start_ - back, 0));
    back = start_ - back <= 0 ? 0 : back * 2;
  }
}

HRESULT MovieFileSource::Seek(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) {
  const DWORD current_mode = current_flags & D_AM_SEEKING_PositioningBitsMask;
  const DWORD stop_mode = stop_flags & D_AM_SEEKING_PositioningBitsMask;
  if ((current_mode != D_AM_SEEKING_NoPositioning && current == nullptr) ||
      (stop_mode != D_AM_SEEKING_NoPositioning && stop == nullptr)) {
    return E_POINTER;
  }
  std::lock_guard hold(lock());
  const bool streaming = state() != D_State_Stopped;
  if (streaming) {
    for (OutputPin* pin : {&pin_, &audio_pin_}) {
      if (pin->IsConnected()) pin->DeliverBeginFlush();
    }
    StopStreaming();
    for (OutputPin* pin : {&pin_, &audio_pin_}) {
      if (pin->IsConnected()) pin->DeliverEndFlush();
    }
  }
  if (stop_mode == D_AM_SEEKING_AbsolutePositioning) stop_ = *stop;
  if (stop_mode == D_AM_SEEKING_RelativePositioning) stop_ += *stop;
  if (stop_mode != D_AM_SEEKING_NoPositioning) stop_set_ = true;
  if (current_mode != D_AM_SEEKING_NoPositioning) {
    start_ = current_mode == D_AM_SEEKING_AbsolutePositioning ? *current : current_ + *current;
    start_ = std::max<D_REFERENCE_TIME>(start_, 0);  // the length may be a guess: no end to clamp to
    current_ = start_;
    SeekStreams();
  }
  if (streaming) StartStreaming();
  return S_OK;
}

// A frame without a time stamp follows the one before it.
bool MovieFileSource::DeliverFrame(const DecodedFrame& frame, D_REFERENCE_TIME* next, bool* first) {
  const int64_t stamped = frame.Time();
  const D_REFERENCE_TIME time = stamped == kNoFrameTime ? *next : stamped;
  *next = time + frame_duration_;
  if (time + frame_duration_ <= start_) return true;  // decoded up to the sought position
  if (time >= DeliveryStop()) return false;
  D_IMediaSample* sample = nullptr;
  if (FAILED(pin_.GetDeliveryBuffer(&sample))) return false;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  frame.WritePicture(buffer);
  // The picture showing at the start begins with the segment.
  D_REFERENCE_TIME begin = std::max<D_REFERENCE_TIME>(time - start_, 0);
  D_REFERENCE_TIME end = time + frame_duration_ - start_;
  sample->SetTime(&begin, &end);
  sample->SetActualDataLength(FrameBytes());
  sample->SetSyncPoint(TRUE);
  sample->SetDiscontinuity(*first ? TRUE : FALSE);
  *first = false;
  const HRESULT delivered = pin_.Deliver(sample);
  sample->Release();
  current_ = time;
  delivered_end_ = time + frame_duration_;
  return delivered == S_OK;
}

// At the stop position, or at the end of the file, the stream ends; a movie
// that runs on past the container's guess of its length ends where its last
// frame does.
void MovieFileSource::Stream() {
  pin_.DeliverNewSegment(start_, stop_, 1.0);
  D_REFERENCE_TIME next = start_;
  bool first = true;
  delivered_end_ = start_;
  DecodeFromStart(*video_, thread_, [&](const DecodedFrame& frame) { return DeliverFrame(frame, &next, &first); });
  if (!thread_.stopping()) {
    current_ = std::max(stop_, delivered_end_);
    pin_.DeliverEndOfStream();
  }
}

// Sound before the segment's start is cut off, and so is sound past a stop
// the graph set, so that it ends with the picture. After the first frame
// the PCM runs on without gaps from where the last frame ended.
bool MovieFileSource::DeliverAudio(const DecodedFrame& frame, int64_t* position, bool* first) {
  const WAVEFORMATEX& format = audio_.format;
  std::span<const uint8_t> pcm = frame.Pcm();
  if (*position < 0) {
    const int64_t stamped = frame.Time();
    const D_REFERENCE_TIME time = stamped == kNoFrameTime ? start_ : stamped;
    *position = RescaleRounded(time - start_, format.nSamplesPerSec, kUnitsPerSecond);
  }
  const auto frames = static_cast<int64_t>(pcm.size() / format.nBlockAlign);
  const int64_t skipped = std::clamp<int64_t>(-*position, 0, frames);
  int64_t kept = frames - skipped;
  if (stop_set_) {
    const int64_t end = RescaleRounded(stop_ - start_, format.nSamplesPerSec, kUnitsPerSecond);
    kept = std::clamp<int64_t>(end - (*position + skipped), 0, kept);
  }
  *position += skipped;
  if (kept > 0 && !DeliverPcm(audio_pin_,
                              pcm.subspan(static_cast<size_t>(skipped) * format.nBlockAlign,
                                          static_cast<size_t>(kept) * format.nBlockAlign),
                              format, position, first)) {
    return false;
  }
  return kept == frames - skipped;  // false past the stop
}

void MovieFileSource::StreamAudio() {
  audio_pin_.DeliverNewSegment(start_, stop_, 1.0);
  int64_t position = -1;
  bool first = true;
  DecodeFromStart(*audio_.stream, audio_.thread,
                  [&](const DecodedFrame& frame) { return DeliverAudio(frame, &position, &first); });
  if (!audio_.thread.stopping()) audio_pin_.DeliverEndOfStream();
}

}  // namespace

HRESULT CreateMovieFileSource(LPCWSTR path, D_IBaseFilter** filter) {
  if (path == nullptr || filter == nullptr) return E_POINTER;
  *filter = nullptr;
  bool substituted = false;
  const std::string narrow = Utf16ToNarrow(path, "CP932", '?', substituted);
  MappedPath mapped;
  const DWORD error = MapExistingWindowsPath(narrow.c_str(), &mapped);
  if (error != 0) return HRESULT_FROM_WIN32(error);
  auto* source = new MovieFileSource();
  const HRESULT result = source->Open(mapped.linux_path);
  if (FAILED(result)) {
    source->Release();
    return result;
  }
  *filter = source;
  return S_OK;
}

}  // namespace wqplat
