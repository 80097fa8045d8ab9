// The default audio renderer: PCM plays on the process's own sound device
// (the one DirectSound opened, else one opened for it in the stream's
// format) through one streaming buffer, each sample written at the place
// its time stamp gives, ahead of the play cursor; while paused the samples
// are queued in the stopped buffer, so that a run starts with sound in
// place. Its clock runs with what has been heard, and the graph takes it,
// so pictures keep with the sound.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <thread>

#include "dsound/sound_device_choice.h"
#include "ole32/com_class_table.h"
#include "quartz/reference_clock.h"
#include "quartz/renderer_filter.h"
#include "quartz/streaming_sound_buffer.h"
#include "quartz/streaming_thread.h"

namespace wqplat {
namespace {

// {E30629D1-27E5-11CE-875D-00608CB78066}
constexpr CLSID kAudioRendererClsid = {0xE30629D1, 0x27E5, 0x11CE, {0x87, 0x5D, 0x00, 0x60, 0x8C, 0xB7, 0x80, 0x66}};

constexpr LONG kSilence = -10'000;
constexpr D_REFERENCE_TIME kUnitsPerSecond = 10'000'000;
// How often the buffer is looked at while the renderer is not stopped.
constexpr auto kServicePeriod = std::chrono::milliseconds(2);

class AudioRenderer final : public RendererFilter, public D_IBasicAudio {
 public:
  AudioRenderer()
      : RendererFilter(kAudioRendererClsid), clock_(static_cast<D_IBaseFilter*>(this), [this] {
          std::lock_guard hold(ring_lock_);
          return ClockTime();
        }) {}
  ~AudioRenderer() override { service_.Stop(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object && iid == D_IID_IBasicAudio) {
      *object = static_cast<D_IBasicAudio*>(this);
      AddRef();
      return S_OK;
    }
    // The clock is offered once there is sound to keep time with.
    if (object && iid == D_IID_IReferenceClock && HasBuffer()) {
      *object = static_cast<D_IReferenceClock*>(&clock_);
      AddRef();
      return S_OK;
    }
    return RendererFilter::QueryInterface(iid, object);
  }
  ULONG AddRef() override { return RendererFilter::AddRef(); }
  ULONG Release() override { return RendererFilter::Release(); }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // Volume and balance in hundredths of a decibel, as the buffer takes them.
  HRESULT put_Volume(LONG volume) override {
    if (volume > 0 || volume < kSilence) return E_INVALIDARG;
    std::lock_guard hold(ring_lock_);
    volume_ = volume;
    if (ring_) ring_->buffer()->SetVolume(volume_);
    return S_OK;
  }
  HRESULT get_Volume(LONG* volume) override {
    if (volume == nullptr) return E_POINTER;
    std::lock_guard hold(ring_lock_);
    *volume = volume_;
    return S_OK;
  }
  HRESULT put_Balance(LONG balance) override {
    if (balance < kSilence || balance > -kSilence) return E_INVALIDARG;
    std::lock_guard hold(ring_lock_);
    balance_ = balance;
    if (ring_) ring_->buffer()->SetPan(balance_);
    return S_OK;
  }
  HRESULT get_Balance(LONG* balance) override {
    if (balance == nullptr) return E_POINTER;
    std::lock_guard hold(ring_lock_);
    *balance = balance_;
    return S_OK;
  }

 protected:
  HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override {
    if (type.majortype != D_MEDIATYPE_Audio || type.subtype != D_MEDIASUBTYPE_PCM) return E_FAIL;
    if (type.formattype != D_FORMAT_WaveFormatEx || type.cbFormat < sizeof(WAVEFORMATEX)) return E_INVALIDARG;
    VoiceFormat format{};
    return SUCCEEDED(CheckPlayableFormat(reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat), &format)) ? S_OK
                                                                                                         : E_FAIL;
  }
  // A second of sound fits in the buffer.
  HRESULT OnConnected(const D_AM_MEDIA_TYPE& type) override {
    const auto& format = *reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    VoiceFormat voice{};
    CheckPlayableFormat(&format, &voice);
    std::shared_ptr<SoundDevice> device = ProcessSoundDevice(voice);
    if (!device) return D_VFW_E_NO_AUDIO_HARDWARE;
    std::unique_ptr<StreamingSoundBuffer> ring = StreamingSoundBuffer::Create(std::move(device), format, voice.rate);
    if (!ring) return E_OUTOFMEMORY;
    std::lock_guard hold(ring_lock_);
    ring_ = std::move(ring);
    ring_->buffer()->SetVolume(volume_);
    ring_->buffer()->SetPan(balance_);
    clock_base_ = last_time_;
    written_end_ = 0;
    anchored_ = false;
    fresh_ = false;
    return S_OK;
  }
  bool SchedulesByClock() const override { return false; }
  HRESULT Render(D_IMediaSample* sample) override;
  void AwaitPlayedOut() override;
  void OnBeginFlush() override {
    std::lock_guard hold(ring_lock_);
    Discard();
  }
  HRESULT OnPause(D_FILTER_STATE old) override {
    if (old == D_State_Running) {
      std::lock_guard hold(ring_lock_);
      if (ring_) {
        ring_->Stop();
        ring_->Update();
      }
    }
    if (old == D_State_Stopped && HasBuffer()) service_.Start([this] { Service(); });
    return RendererFilter::OnPause(old);
  }
  HRESULT OnRun(D_REFERENCE_TIME start) override;
  void OnStop() override {
    RendererFilter::OnStop();
    service_.Stop();
    std::lock_guard hold(ring_lock_);
    if (ring_) ring_->Stop();
    Discard();
  }

 private:
  bool HasBuffer() {
    std::lock_guard hold(ring_lock_);
    return ring_ != nullptr;
  }
  // With the ring lock held from here on.
  // Held while a fresh stream waits for its first sound.
  D_REFERENCE_TIME ClockTime() {
    if (ring_ == nullptr) return last_time_;
    const D_REFERENCE_TIME heard = static_cast<D_REFERENCE_TIME>(ring_->Update()) * kUnitsPerSecond / ring_->rate();
    if (awaiting_sound_) clock_base_ = last_time_ - heard;
    last_time_ = std::max(last_time_, clock_base_ + heard);
    return last_time_;
  }
  // The first sound of a fresh stream goes as soon as the mixer lets it
  // (while paused: where the stopped buffer will start), and the clock goes
  // on from there.
  void AnchorAt(D_REFERENCE_TIME sample_start) {
    ClockTime();
    anchored_ = true;
    fresh_ = true;
    awaiting_sound_ = false;
    PlaceStreamStart(static_cast<int64_t>(ring_->WritableFrom()) - FrameOf(sample_start));
  }
  // Where stream time 0 falls in the ring; while running the clock follows.
  void PlaceStreamStart(int64_t origin) {
    origin_ = origin;
    if (state() == D_State_Running) clock_base_ = run_start_ - origin_ * kUnitsPerSecond / ring_->rate();
  }
  int64_t FrameOf(D_REFERENCE_TIME time) const { return time * static_cast<int64_t>(ring_->rate()) / kUnitsPerSecond; }
  // Drops what was written and not yet heard.
  void Discard() {
    if (ring_ == nullptr) return;
    ClockTime();
    ring_->Clear();
    written_end_ = ring_->heard();
    anchored_ = false;
    fresh_ = false;
    awaiting_sound_ = false;
  }
  // Keeps the cursor, the clock's requests and the waiting writer going.
  void Service() {
    while (!service_.stopping()) {
      clock_.FireDue();
      room_.notify_all();
      std::this_thread::sleep_for(kServicePeriod);
    }
  }

  ReferenceClock clock_;
  StreamingThread service_;
  std::mutex ring_lock_;
  std::condition_variable room_;
  std::unique_ptr<StreamingSoundBuffer> ring_;
  LONG volume_ = 0;
  LONG balance_ = 0;
  // The clock: clock_base_ at frame 0 of the ring, on by the frames heard.
  D_REFERENCE_TIME clock_base_ = 0;
  D_REFERENCE_TIME last_time_ = 0;
  // Where stream time 0 falls in the ring, once a sample set it.
  int64_t origin_ = 0;
  bool anchored_ = false;
  // Nothing written since the stream was anchored: its place may still move.
  bool fresh_ = false;
  // A fresh stream runs: stream time 0 is set by its first sound, and the
  // clock (so the pictures too) waits for it.
  bool awaiting_sound_ = false;
  D_REFERENCE_TIME run_start_ = 0;
  uint64_t written_end_ = 0;  // one past the last frame written
};

// Sound queued while paused keeps its place in the ring, and stream time 0
// falls on the graph's start. A fresh stream with nothing queued (after a
// stop or a flush, or with all it had heard) waits for its first sound to
// set where stream time 0 falls, so that a decoder slow to start loses none
// of it.
HRESULT AudioRenderer::OnRun(D_REFERENCE_TIME start) {
  {
    std::lock_guard hold(ring_lock_);
    if (ring_) {
      ClockTime();
      run_start_ = start;
      if (anchored_ && written_end_ > ring_->heard()) {
        PlaceStreamStart(origin_);
      } else {
        anchored_ = false;
        awaiting_sound_ = true;
      }
      ring_->Play();
    }
  }
  return RendererFilter::OnRun(start);
}

// Sound whose place has already gone by is dropped, but for the first of a
// fresh stream, which moves on with stream time 0 when the mixer passed its
// place before it was written; sound further ahead than the ring holds
// waits for room.
HRESULT AudioRenderer::Render(D_IMediaSample* sample) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  D_REFERENCE_TIME start = 0;
  D_REFERENCE_TIME stop = 0;
  const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
  std::unique_lock hold(ring_lock_);
  if (ring_ == nullptr) return S_OK;
  const DWORD block = ring_->block();
  uint64_t frames = static_cast<uint64_t>(std::max<LONG>(sample->GetActualDataLength(), 0)) / block;
  if (!anchored_) AnchorAt(timed ? start : 0);
  int64_t at = timed ? origin_ + FrameOf(start) : static_cast<int64_t>(written_end_);
  while (frames > 0) {
    if (StreamingInterrupted()) return S_OK;
    ring_->Update();
    const auto from = static_cast<int64_t>(ring_->WritableFrom());
    if (at < from && fresh_) {
      PlaceStreamStart(origin_ + (from - at));
      at = from;
    }
    if (at < from) {
      const uint64_t late = std::min<uint64_t>(frames, static_cast<uint64_t>(from - at));
      at += static_cast<int64_t>(late);
      data += late * block;
      frames -= late;
      continue;
    }
    const auto room = static_cast<int64_t>(ring_->WritableTo()) - at;
    if (room <= 0) {
      room_.wait_for(hold, kServicePeriod);
      continue;
    }
    const uint64_t count = std::min<uint64_t>(frames, static_cast<uint64_t>(room));
    ring_->Write(static_cast<uint64_t>(at), data, count);
    fresh_ = false;
    at += static_cast<int64_t>(count);
    data += count * block;
    frames -= count;
    written_end_ = std::max(written_end_, static_cast<uint64_t>(at));
  }
  return S_OK;
}

// The end of the stream is reported once the last sound has been heard.
void AudioRenderer::AwaitPlayedOut() {
  std::unique_lock hold(ring_lock_);
  if (awaiting_sound_) {  // none came: the clock goes on from where it waited
    ClockTime();
    awaiting_sound_ = false;
  }
  while (ring_ && ring_->Update() < written_end_ && !StreamingInterrupted()) room_.wait_for(hold, kServicePeriod);
}

}  // namespace

HRESULT CreateAudioRenderer(REFIID iid, void** object) { return CreateComClassObject<AudioRenderer>(iid, object); }

}  // namespace wqplat
