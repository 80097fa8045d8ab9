// The renderers' base: holding, timing and rendering samples; the null renderer.
#include "quartz/renderer_filter.h"

#include <algorithm>

#include "ole32/com_class_table.h"
#include "platform/kernel32.h"
#include "quartz/input_pin.h"

namespace wqplat {

class RendererFilter::InputPin final : public QuartzInputPin {
 public:
  explicit InputPin(RendererFilter* renderer) : QuartzInputPin(renderer, u"In"), renderer_(renderer) {}

  // The pin's streaming check runs first, and its result is returned if it is not S_OK.
  HRESULT Receive(D_IMediaSample* sample) override {
    if (sample == nullptr) return E_POINTER;
    const HRESULT streaming = CheckStreaming();
    if (streaming != S_OK) return streaming;
    return renderer_->Receive(sample);
  }
  HRESULT EndOfStream() override {
    const HRESULT streaming = CheckStreaming();
    if (streaming != S_OK) return streaming;
    return renderer_->EndOfStream();
  }
  HRESULT BeginFlush() override {
    QuartzInputPin::BeginFlush();
    // Flush(true) sets flushing, which makes a Receive waiting in WaitForRenderTime return without
    // rendering.
    renderer_->Flush(true);
    renderer_->OnBeginFlush();
    return S_OK;
  }
  HRESULT EndFlush() override {
    // Flushing is cleared before the base EndFlush runs.
    renderer_->Flush(false);
    return QuartzInputPin::EndFlush();
  }

 protected:
  HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) override { return renderer_->CheckMediaType(type); }
  // The connection type is already stored when CompleteConnect runs, so the renderer can read it.
  HRESULT CompleteConnect(D_IPin*) override { return renderer_->OnConnected(connection_type()); }

 private:
  RendererFilter* const renderer_;
};

RendererFilter::RendererFilter(const CLSID& clsid) : QuartzFilter(clsid), pin_(std::make_unique<InputPin>(this)) {}

RendererFilter::~RendererFilter() {
  if (seeking_) seeking_->Release();
}

// The renderer has a single input pin, at index 0.
QuartzPin* RendererFilter::Pin(int index) { return index == 0 ? pin_.get() : nullptr; }

HRESULT RendererFilter::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == D_IID_IAMFilterMiscFlags) {
    *object = static_cast<D_IAMFilterMiscFlags*>(this);
    AddRef();
    return S_OK;
  }
  if (iid == D_IID_IMediaSeeking) {
    std::lock_guard hold(lock());
    // The seeking pass-through is created on first request, aggregated with this filter as its
    // outer object, and set up over the input pin. Later requests reuse it.
    if (seeking_ == nullptr) {
      auto* outer = static_cast<IUnknown*>(static_cast<D_IBaseFilter*>(this));
      if (FAILED(CoCreateInstance(D_CLSID_SeekingPassThru, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&seeking_)))) {
        seeking_ = nullptr;
        *object = nullptr;
        return E_NOINTERFACE;
      }
      D_ISeekingPassThru* pass_through = nullptr;
      seeking_->QueryInterface(D_IID_ISeekingPassThru, reinterpret_cast<void**>(&pass_through));
      pass_through->Init(TRUE, pin_.get());
      pass_through->Release();
    }
    return seeking_->QueryInterface(iid, object);
  }
  return QuartzFilter::QueryInterface(iid, object);
}

HRESULT RendererFilter::Receive(D_IMediaSample* sample) {
  {
    std::lock_guard hold(wait_lock_);
    // Samples after end of stream are refused.
    if (end_of_stream_) return E_UNEXPECTED;
    // Any received sample, even one later dropped, completes a pause and wakes a waiting GetState.
    cued_ = true;
    wake_.notify_all();
  }
  // A sample dropped because of a stop or flush still returns S_OK.
  if (!WaitForRenderTime(sample)) return S_OK;
  return Render(sample);
}

bool RendererFilter::WaitForRenderTime(D_IMediaSample* sample) {
  D_REFERENCE_TIME start = 0;
  D_REFERENCE_TIME stop = 0;
  // Clock scheduling applies only when the sample has times; otherwise a running renderer renders
  // at once.
  const bool timed = SchedulesByClock() && SUCCEEDED(sample->GetTime(&start, &stop));
  std::unique_lock hold(wait_lock_);
  for (;;) {
    if (state() == D_State_Stopped || flushing_) return false;
    if (!SchedulesByClock()) return true;
    if (state() == D_State_Paused) {
      // While paused, the wait checks again every 10 ms or when woken by a state change.
      wake_.wait_for(hold, std::chrono::milliseconds(10));
      continue;
    }
    D_REFERENCE_TIME now = 0;
    if (!timed || !StreamTime(&now) || now >= start) return true;
    // Sleep follows the layer's clock, so a virtual clock moves on too.
    const auto wait_ms = static_cast<DWORD>(std::clamp<D_REFERENCE_TIME>((start - now) / 10'000, 1, 10));
    hold.unlock();
    Sleep(wait_ms);
    hold.lock();
  }
}

void RendererFilter::DeliverEndOfStreamIfDue() {
  bool send = false;
  {
    std::lock_guard hold(wait_lock_);
    // EC_COMPLETE goes out at most once until reset: only while running, with end of stream
    // reached or no input connected.
    if (state() == D_State_Running && (end_of_stream_ || !pin_->IsConnected()) && !complete_sent_) {
      complete_sent_ = true;
      send = true;
    }
  }
  // The event is sent outside the wait lock.
  if (send) NotifyEvent(D_EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<D_IBaseFilter*>(this)));
}

bool RendererFilter::Cued() const {
  // Only a paused renderer can be uncued; it becomes cued by a sample, by end of stream, or by
  // having no input connected.
  return state() != D_State_Paused || cued_ || end_of_stream_ || !pin_->IsConnected();
}

HRESULT RendererFilter::GetState(DWORD timeout_ms, D_FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  std::unique_lock hold(wait_lock_);
  if (timeout_ms == INFINITE) {
    wake_.wait(hold, [this] { return Cued(); });
  } else {
    wake_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [this] { return Cued(); });
  }
  *state = this->state();
  // D_VFW_S_STATE_INTERMEDIATE when the wait ran out while the pause was still uncued.
  return Cued() ? S_OK : D_VFW_S_STATE_INTERMEDIATE;
}

bool RendererFilter::StreamingInterrupted() {
  std::lock_guard hold(wait_lock_);
  return state() == D_State_Stopped || flushing_;
}

HRESULT RendererFilter::EndOfStream() {
  // Samples already passed on are played out before the end is marked.
  AwaitPlayedOut();
  {
    std::lock_guard hold(wait_lock_);
    // A stop or flush during the wait means the end of stream is dropped.
    if (state() == D_State_Stopped || flushing_) return S_OK;  // the wait was cut short
    end_of_stream_ = true;
    wake_.notify_all();
  }
  DeliverEndOfStreamIfDue();
  return S_OK;
}

void RendererFilter::Flush(bool begin) {
  std::lock_guard hold(wait_lock_);
  flushing_ = begin;
  if (begin) {
    cued_ = false;
    end_of_stream_ = false;
    complete_sent_ = false;
  }
  wake_.notify_all();
}

HRESULT RendererFilter::OnPause(D_FILTER_STATE old) {
  std::lock_guard hold(wait_lock_);
  // Only a pause from stopped clears the end-of-stream state; a pause from running keeps it.
  if (old == D_State_Stopped) {
    end_of_stream_ = false;
    complete_sent_ = false;
  }
  wake_.notify_all();
  // S_FALSE: the pause is not complete until a sample or the end comes.
  return Cued() ? S_OK : S_FALSE;
}

HRESULT RendererFilter::OnRun(D_REFERENCE_TIME) {
  {
    std::lock_guard hold(wait_lock_);
    wake_.notify_all();
  }
  // Running with the end already reached, or with no input connected, sends EC_COMPLETE right
  // away.
  DeliverEndOfStreamIfDue();
  return S_OK;
}

void RendererFilter::OnStop() {
  std::lock_guard hold(wait_lock_);
  cued_ = false;
  end_of_stream_ = false;
  complete_sent_ = false;
  wake_.notify_all();
}

// ---- The null renderer: takes every type and drops the samples. -------------------

namespace {

class NullRenderer final : public RendererFilter {
 public:
  NullRenderer() : RendererFilter(D_CLSID_NullRenderer) {}

 protected:
  HRESULT CheckMediaType(const D_AM_MEDIA_TYPE&) override { return S_OK; }
  // Samples are dropped once their render time has come.
  HRESULT Render(D_IMediaSample*) override { return S_OK; }
};

}  // namespace

// The class-object creator for the null renderer.
HRESULT CreateNullRenderer(REFIID iid, void** object) { return CreateComClassObject<NullRenderer>(iid, object); }

}  // namespace wqplat
