// The base renderer: scheduling each sample against the reference clock,
// the end of the stream, state changes and flushing.
#include "media/filters/base_renderer.h"

namespace {

// WaitForRenderTime waits in slices of this many milliseconds; a timeout simply starts another
// slice, so the wait ends only on an event.
constexpr DWORD kRenderWaitSliceMs = 10000;
// An end of stream due sooner than this goes out at once.
constexpr LONGLONG kEndOfStreamTimerMinMs = 50;
// Resolution in milliseconds passed to timeSetEvent for the one-shot end-of-stream timer.
constexpr UINT kEndOfStreamTimerResolutionMs = 10;
// WaitDispatchingMessages waits at most this many milliseconds at a time before it checks the
// message queue.
constexpr DWORD kStateWaitSliceMs = 10;

// Runs on the multimedia timer thread. The user value is the renderer pointer that SendEndOfStream
// gave to timeSetEvent.
void CALLBACK EndOfStreamTimerCallback(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  reinterpret_cast<D_CBaseRenderer*>(user)->TimerCallback(timerId);
}

// The message that wakes a thread blocked in a wait for a state change.
UINT UnblockMessage() {
  // The message is registered once, on the first call, and the id is reused afterwards. A result
  // of 0 means registration failed, and WaitDispatchingMessages tests for it.
  static const UINT message = RegisterWindowMessageA("AMUnblock");
  return message;
}

}  // namespace

// The ready event starts signalled, so GetState on a new, stopped renderer returns at once.
D_CBaseRenderer::D_CBaseRenderer(REFCLSID clsid, const char* name, IUnknown* outer, HRESULT* result)
    : D_CBaseFilter(name, outer, &objectLock_, clsid, result) {
  InitializeCriticalSection(&objectLock_);
  InitializeCriticalSection(&rendererLock_);
  InitializeCriticalSection(&interfaceLock_);
  readyEvent_.Set();
}

// Streaming, the held sample and the timer are torn down before the pin and position objects are
// deleted, and the locks are deleted last.
D_CBaseRenderer::~D_CBaseRenderer() {
  StopStreaming();
  ClearPendingSample();
  KillEndOfStreamTimer();
  delete position_;
  delete inputPin_;
  DeleteCriticalSection(&interfaceLock_);
  DeleteCriticalSection(&rendererLock_);
  DeleteCriticalSection(&objectLock_);
}

HRESULT D_CBaseRenderer::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == D_IID_IMediaPosition || iid == D_IID_IMediaSeeking) return GetMediaPositionInterface(iid, object);
  return D_CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

// The position object is created lazily under interfaceLock_ and needs input pin 0 to exist. If
// its construction reports a failure, the object is deleted and the query fails with
// E_NOINTERFACE.
HRESULT D_CBaseRenderer::GetMediaPositionInterface(REFIID iid, void** object) {
  D_CAutoLock lock(&interfaceLock_);
  if (position_ == nullptr) {
    D_CBasePin* pin = GetPin(0);
    if (pin == nullptr) return E_OUTOFMEMORY;
    HRESULT result = S_OK;
    position_ = new D_CRendererPosPassThru("Renderer D_CPosPassThru", GetOwner(), &result, pin->AsPin());
    if (position_ == nullptr) return E_OUTOFMEMORY;
    if (FAILED(result)) {
      delete position_;
      position_ = nullptr;
      return E_NOINTERFACE;
    }
  }
  return position_->NonDelegatingQueryInterface(iid, object);
}

// There is exactly one pin, index 0, named "In". It is created on first request, and a pin whose
// construction fails is discarded, so null is returned.
D_CBasePin* D_CBaseRenderer::GetPin(int n) {
  if (n != 0) return nullptr;
  D_CAutoLock lock(&interfaceLock_);
  if (inputPin_ == nullptr) {
    HRESULT result = S_OK;
    inputPin_ = new D_CRendererInputPin(this, &result, u"In");
    if (inputPin_ != nullptr && FAILED(result)) {
      delete inputPin_;
      inputPin_ = nullptr;
    }
  }
  return inputPin_;
}

HRESULT D_CBaseRenderer::FindPin(LPCWSTR id, D_IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  // Calling GetPin(0) creates the pin if needed, so inputPin_ can be read safely below.
  if (lstrcmpW(id, u"In") != 0 || GetPin(0) == nullptr) {
    *pin = nullptr;
    return D_VFW_E_NOT_FOUND;
  }
  *pin = inputPin_->AsPin();
  (*pin)->AddRef();
  return S_OK;
}

// ---- Waiting ----------------------------------------------------------------------

void D_CBaseRenderer::SourceThreadCanWait(BOOL canWait) {
  // FALSE signals abortEvent_, which makes any wait in WaitForRenderTime return. TRUE resets it so
  // the next wait can block.
  if (canWait) {
    abortEvent_.Reset();
  } else {
    abortEvent_.Set();
  }
}

// Blocks the streaming thread until either the clock advise signals renderEvent_ or a state change
// or flush signals abortEvent_.
HRESULT D_CBaseRenderer::WaitForRenderTime() {
  const HANDLE events[] = {abortEvent_.Handle(), renderEvent_.Handle()};
  OnWaitStart();
  DWORD result;
  do {
    result = WaitForMultipleObjects(2, events, FALSE, kRenderWaitSliceMs);
  } while (result == WAIT_TIMEOUT);
  OnWaitEnd();
  // Abort is the first handle in the array, so WAIT_OBJECT_0 means the wait was abandoned and no
  // sample should be drawn.
  if (result == WAIT_OBJECT_0) return D_VFW_E_STATE_CHANGED;
  // The advise has already fired, so the cookie is cleared and CancelNotification will not
  // unadvise it again.
  adviseCookie_ = 0;
  return S_OK;
}

// Stop and BeginFlush call this to wait until Receive has cleared inReceive_. It polls every
// millisecond, and each PeekMessageA call dispatches sent messages, so a streaming thread that
// sends a message to this thread is not left blocked.
void D_CBaseRenderer::WaitForReceiveToComplete() {
  MSG message;
  while (inReceive_) {
    PeekMessageA(&message, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE);
    Sleep(1);
  }
  // A posted message may have been seen and left: make sure the thread's
  // next wait for messages notices one.
  if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

// Waits for readyEvent_ while dispatching sent messages, so a window-owning caller keeps
// responding. A timeout of 0 only checks the event.
DWORD D_CBaseRenderer::WaitDispatchingMessages(DWORD timeout) {
  const HANDLE ready = readyEvent_.Handle();
  DWORD result = WaitForSingleObject(ready, 0);
  if (result == WAIT_OBJECT_0 || timeout == 0) return result;
  const HANDLE thread = GetCurrentThread();
  const int priority = GetThreadPriority(thread);
  // The priority is raised only when it is below highest, and the original level is restored after
  // the loop.
  const bool raised = priority < THREAD_PRIORITY_HIGHEST;
  if (raised) SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  bool posted = false;
  DWORD remaining = timeout;
  for (;;) {
    const DWORD slice = remaining < kStateWaitSliceMs ? remaining : kStateWaitSliceMs;
    const DWORD started = GetTickCount();
    result = MsgWaitForMultipleObjects(1, &ready, FALSE, slice, QS_SENDMESSAGE | QS_POSTMESSAGE);
    if (result == WAIT_OBJECT_0) break;
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) posted = true;
    // A slice that timed out while equal to the time remaining means the whole timeout has gone.
    // With INFINITE, remaining stays INFINITE and no slice ever equals it, so the loop ends only
    // when the event is signalled.
    if (result == WAIT_TIMEOUT && slice == remaining) break;
    if (timeout != INFINITE) {
      const DWORD spent = GetTickCount() - started;
      // Example with a timeout of 25: a slice of 10 that returns early on a message after 3 ms
      // leaves 22. When remaining later reaches 5, the slice is 5, and a timeout of that slice
      // ends the wait.
      remaining = spent >= remaining ? 0 : remaining - spent;
      if (remaining == 0) {
        result = WAIT_TIMEOUT;
        break;
      }
    }
  }
  if (raised) SetThreadPriority(thread, priority);
  // Earlier unblock messages are removed from the thread queue (a handle of -1 selects thread
  // messages), and exactly one is posted. The caller's own message wait then wakes even for
  // messages this loop has already seen.
  if (posted) {
    const UINT unblock = UnblockMessage();
    MSG message;
    while (unblock != 0 && PeekMessageA(&message, reinterpret_cast<HWND>(-1), unblock, unblock, PM_REMOVE)) {
    }
    PostThreadMessageA(GetCurrentThreadId(), unblock, 0, 0);
  }
  return result;
}

// ---- Scheduling -------------------------------------------------------------------

HRESULT D_CBaseRenderer::GetSampleTimes(D_IMediaSample* sample, D_REFERENCE_TIME* start, D_REFERENCE_TIME* stop) {
  // A sample with no time stamp is drawn at once, and so is every sample when there is no clock.
  // S_OK means "now"; any other success means "schedule on the clock".
  if (FAILED(sample->GetTime(start, stop))) return S_OK;
  if (*stop < *start) return D_VFW_E_START_TIME_AFTER_END;
  if (clock_ == nullptr) return S_OK;
  return ShouldDrawSampleNow(sample, start, stop);
}

BOOL D_CBaseRenderer::ScheduleSample(D_IMediaSample* sample) {
  if (sample == nullptr) return FALSE;
  D_REFERENCE_TIME start = 0;
  D_REFERENCE_TIME stop = 0;
  const HRESULT result = GetSampleTimes(sample, &start, &stop);
  if (FAILED(result)) return FALSE;
  // For a sample due now, renderEvent_ is set directly and no advise is made.
  if (result == S_OK) {
    renderEvent_.Set();
    return TRUE;
  }
  // The clock is asked to signal renderEvent_ at streamStart_ plus the sample's start time.
  return SUCCEEDED(
      clock_->AdviseTime(streamStart_, start, reinterpret_cast<D_HEVENT>(renderEvent_.Handle()), &adviseCookie_));
}

HRESULT D_CBaseRenderer::CancelNotification() {
  const DWORD_PTR cookie = adviseCookie_;
  if (cookie != 0 && clock_ != nullptr) clock_->Unadvise(cookie);
  adviseCookie_ = 0;
  renderEvent_.Reset();
  // Returns S_OK only when an advise was still outstanding.
  return cookie != 0 ? S_OK : S_FALSE;
}

HRESULT D_CBaseRenderer::ClearPendingSample() {
  D_CAutoLock lock(&rendererLock_);
  if (pendingSample_ != nullptr) {
    pendingSample_->Release();
    pendingSample_ = nullptr;
  }
  return S_OK;
}

BOOL D_CBaseRenderer::HaveCurrentSample() {
  D_CAutoLock lock(&rendererLock_);
  return pendingSample_ != nullptr;
}

D_IMediaSample* D_CBaseRenderer::GetCurrentSample() {
  D_CAutoLock lock(&rendererLock_);
  if (pendingSample_ != nullptr) pendingSample_->AddRef();
  return pendingSample_;
}

// ---- Receiving --------------------------------------------------------------------

HRESULT D_CBaseRenderer::PrepareReceive(D_IMediaSample* sample) {
  // inReceive_ is set before any check. Every failure path clears it, while on success Receive
  // clears it.
  D_CAutoLock objectLock(&objectLock_);
  inReceive_ = 1;
  if (inputPin_->BaseReceive(sample) != S_OK) {
    inReceive_ = 0;
    return E_FAIL;
  }
  const D_AM_SAMPLE2_PROPERTIES& properties = inputPin_->SampleProperties();
  // A sample that carries a new type switches the pin's type before the sample is queued.
  if ((properties.dwSampleFlags & D_AM_SAMPLE_TYPECHANGED) && properties.pMediaType != nullptr) {
    const D_CMediaType type(*properties.pMediaType);
    const HRESULT result = inputPin_->SetMediaType(&type);
    if (FAILED(result)) {
      inReceive_ = 0;
      return result;
    }
  }
  D_CAutoLock rendererLock(&rendererLock_);
  // Only one sample can be pending. A sample that arrives after end of stream or an abort is
  // refused, and readyEvent_ is set so a caller waiting for the state is released.
  if (pendingSample_ != nullptr || endOfStream_ || abort_) {
    readyEvent_.Set();
    inReceive_ = 0;
    return E_UNEXPECTED;
  }
  if (position_ != nullptr) position_->RegisterMediaTime(sample);
  // While paused, the sample is only held, to be scheduled later by StartStreaming. While running,
  // it must be scheduled now.
  if (streaming_ && !ScheduleSample(sample)) {
    inReceive_ = 0;
    return D_VFW_E_SAMPLE_REJECTED;
  }
  lastStopTime_ = properties.tStop;
  pendingSample_ = sample;
  sample->AddRef();
  if (!streaming_) repaint_ = TRUE;
  return S_OK;
}

HRESULT D_CBaseRenderer::Receive(D_IMediaSample* sample) {
  HRESULT result = PrepareReceive(sample);
  // A sample rejected by the scheduler is dropped, and success is still reported to the sender.
  if (FAILED(result)) return result == D_VFW_E_SAMPLE_REJECTED ? S_OK : result;
  if (state_ == kFilterPaused) {
    PrepareRender();
    // inReceive_ is cleared before objectLock_ is taken. Stop holds that lock while it waits in
    // WaitForReceiveToComplete, so the other order would deadlock.
    inReceive_ = 0;
    {
      D_CAutoLock objectLock(&objectLock_);
      if (state_ == kFilterStopped) return S_OK;
      D_CAutoLock rendererLock(&rendererLock_);
      OnReceiveFirstSample(sample);
    }
    // The first sample completes a pending pause that CompleteStateChange left with readyEvent_
    // reset.
    readyEvent_.Set();
  }
  result = WaitForRenderTime();
  // When the wait is abandoned by a flush or stop, no error goes upstream; the sample stays
  // pending until a flush or state change clears it.
  if (FAILED(result)) {
    inReceive_ = 0;
    return S_OK;
  }
  PrepareRender();
  inReceive_ = 0;
  D_CAutoLock objectLock(&objectLock_);
  if (state_ == kFilterStopped) return S_OK;
  D_CAutoLock rendererLock(&rendererLock_);
  Render(pendingSample_);
  ClearPendingSample();
  // An end of stream that EndOfStream deferred because a sample was pending goes out after that
  // sample is drawn.
  SendEndOfStream();
  CancelNotification();
  return S_OK;
}

HRESULT D_CBaseRenderer::Render(D_IMediaSample* sample) {
  // Nothing is drawn unless the renderer is streaming.
  if (sample == nullptr || !streaming_) return S_FALSE;
  OnRenderStart(sample);
  DoRenderSample(sample);
  OnRenderEnd(sample);
  return S_OK;
}

// ---- End of stream ------------------------------------------------------------------

HRESULT D_CBaseRenderer::EndOfStream() {
  // A stopped renderer ignores end of stream.
  if (state_ == kFilterStopped) return S_OK;
  endOfStream_ = TRUE;
  // Delivery is deferred while a sample is pending, and Receive sends it after rendering.
  if (pendingSample_ != nullptr) return S_OK;
  readyEvent_.Set();
  // When not streaming, StartStreaming sends the end of stream later.
  if (streaming_) SendEndOfStream();
  return S_OK;
}

HRESULT D_CBaseRenderer::SendEndOfStream() {
  // Nothing is sent when end of stream is not flagged, has already been delivered, or has a timer
  // pending.
  if (!endOfStream_ || endOfStreamDelivered_ || endOfStreamTimer_ != 0) return S_OK;
  if (clock_ == nullptr) {
    NotifyEndOfStream();
    return S_OK;
  }
  D_REFERENCE_TIME now = 0;
  clock_->GetTime(&now);
  // The sum and "now" are in 100 ns units, and dividing by 10000 gives milliseconds. For example,
  // a stream start of 0, a last stop of 5,000,000 and a current time of 2,000,000 give 300 ms, so
  // a timer is set. A gap of 400,000 gives 40 ms, which is below the minimum, so the end of stream
  // is sent at once.
  const LONGLONG delayMs = (streamStart_ + lastStopTime_ - now) / 10000;
  if (delayMs < kEndOfStreamTimerMinMs) {
    NotifyEndOfStream();
    return S_OK;
  }
  endOfStreamTimer_ = timeSetEvent(static_cast<UINT>(delayMs), kEndOfStreamTimerResolutionMs, &EndOfStreamTimerCallback,
                                   reinterpret_cast<DWORD_PTR>(this), TIME_ONESHOT);
  // If no timer can be created, the end of stream is sent now.
  if (endOfStreamTimer_ == 0) NotifyEndOfStream();
  return S_OK;
}

void D_CBaseRenderer::TimerCallback(UINT timerId) {
  // The thread holding the renderer lock may be killing this very timer,
  // waiting for the callback to end: then the callback gives up.
  while (!TryEnterCriticalSection(&rendererLock_)) {
    if (timerBeingKilled_ == timerId) return;
    Sleep(1);
  }
  // A timer killed meanwhile may still have fired once.
  if (timerId == endOfStreamTimer_) {
    endOfStreamTimer_ = 0;
    SendEndOfStream();
  }
  LeaveCriticalSection(&rendererLock_);
}

void D_CBaseRenderer::NotifyEndOfStream() {
  D_CAutoLock lock(&rendererLock_);
  // Not streaming: the event is held back and endOfStreamDelivered_ stays clear, so
  // StartStreaming's SendEndOfStream can deliver it later.
  if (!streaming_) return;
  endOfStreamTimer_ = 0;
  if (position_ != nullptr) position_->EOS();
  endOfStreamDelivered_ = TRUE;
  NotifyEvent(D_EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<D_IBaseFilter*>(this)));
}

// The caller holds rendererLock_. timerBeingKilled_ lets a callback spinning on that lock give up
// instead of deadlocking while timeKillEvent waits for it.
void D_CBaseRenderer::KillEndOfStreamTimer() {
  if (endOfStreamTimer_ != 0) {
    timerBeingKilled_ = endOfStreamTimer_;
    timeKillEvent(endOfStreamTimer_);
    timerBeingKilled_ = 0;
    endOfStreamTimer_ = 0;
  }
}

HRESULT D_CBaseRenderer::ResetEndOfStream() {
  D_CAutoLock lock(&rendererLock_);
  KillEndOfStreamTimer();
  lastStopTime_ = 0;
  endOfStream_ = FALSE;
  endOfStreamDelivered_ = FALSE;
  return S_OK;
}

// ---- Flushing and connection ------------------------------------------------------------

HRESULT D_CBaseRenderer::BeginFlush() {
  // After the flush, a paused renderer has no sample, so the pause counts as incomplete until a
  // new one arrives.
  if (state_ == kFilterPaused) readyEvent_.Reset();
  // Signalling abort releases a Receive blocked on the render time before the sample is dropped
  // and the call waits for Receive to leave.
  SourceThreadCanWait(FALSE);
  CancelNotification();
  ClearPendingSample();
  WaitForReceiveToComplete();
  return S_OK;
}

HRESULT D_CBaseRenderer::EndFlush() {
  if (position_ != nullptr) position_->ResetMediaTime();
  // Re-arms waiting so the next Receive can block until its render time.
  SourceThreadCanWait(TRUE);
  return S_OK;
}

HRESULT D_CBaseRenderer::BreakConnect() {
  if (qualitySink_ != nullptr) {
    qualitySink_->Release();
    qualitySink_ = nullptr;
  }
  // The quality sink is always released, even when the call then returns S_FALSE because there is
  // no connection.
  if (inputPin_ == nullptr || !inputPin_->IsConnected()) return S_FALSE;
  if (state_ != kFilterStopped) return D_VFW_E_NOT_STOPPED;
  repaint_ = FALSE;
  ResetEndOfStream();
  ClearPendingSample();
  abort_ = FALSE;
  if (state_ == kFilterRunning) StopStreaming();
  return S_OK;
}

HRESULT D_CBaseRenderer::CompleteConnect(D_IPin*) {
  abort_ = FALSE;
  // While running, streaming starts as soon as the pin connects; otherwise the first sample is
  // shown as a repaint.
  if (state_ != kFilterRunning) {
    repaint_ = TRUE;
  } else {
    StartStreaming();
    repaint_ = FALSE;
  }
  return S_OK;
}

HRESULT D_CBaseRenderer::Inactive() {
  if (position_ != nullptr) position_->ResetMediaTime();
  ClearPendingSample();
  return S_OK;
}

// ---- State changes ------------------------------------------------------------------

HRESULT D_CBaseRenderer::StartStreaming() {
  D_CAutoLock lock(&rendererLock_);
  // streaming_ guards against a second start, so each timeBeginPeriod(1) is matched by exactly one
  // timeEndPeriod(1) in StopStreaming.
  if (streaming_) return S_OK;
  streaming_ = TRUE;
  timeBeginPeriod(1);
  OnStartStreaming();
  // With no sample waiting, any end of stream held back while not streaming is sent now.
  if (pendingSample_ == nullptr) return SendEndOfStream();
  // A sample that cannot be scheduled is drawn at once rather than left
  // waiting.
  if (!ScheduleSample(pendingSample_)) renderEvent_.Set();
  return S_OK;
}

HRESULT D_CBaseRenderer::StopStreaming() {
  D_CAutoLock lock(&rendererLock_);
  if (streaming_) {
    streaming_ = FALSE;
    OnStopStreaming();
    timeEndPeriod(1);
  }
  return S_OK;
}

// The pause is complete when the pin is unconnected, at end of stream, or when a sample is held
// while coming from running. Otherwise readyEvent_ is reset and S_FALSE reports that the pause is
// waiting for its first sample.
HRESULT D_CBaseRenderer::CompleteStateChange(D_FILTER_STATE oldState) {
  if (inputPin_ == nullptr || !inputPin_->IsConnected() || endOfStream_ ||
      (HaveCurrentSample() && oldState == kFilterRunning)) {
    readyEvent_.Set();
    return S_OK;
  }
  readyEvent_.Reset();
  return S_FALSE;
}

HRESULT D_CBaseRenderer::Pause() {
  D_CAutoLock lock(&objectLock_);
  const D_FILTER_STATE oldState = state_;
  if (oldState == kFilterPaused) return CompleteStateChange(kFilterPaused);
  if (inputPin_ != nullptr && inputPin_->IsConnected()) {
    const HRESULT result = D_CBaseFilter::Pause();
    if (FAILED(result)) return result;
    repaint_ = TRUE;
    // Streaming stops while waiting stays allowed, so the next Receive holds its sample and then
    // blocks until run. The end-of-stream timer is killed under rendererLock_, as TimerCallback
    // expects.
    StopStreaming();
    SourceThreadCanWait(TRUE);
    CancelNotification();
    {
      D_CAutoLock rendererLock(&rendererLock_);
      KillEndOfStreamTimer();
    }
    if (inputPin_->Allocator() != nullptr) inputPin_->Allocator()->Commit();
    // Coming from stopped, a leftover abort flag or sample from the previous run is cleared.
    if (oldState == kFilterStopped) {
      abort_ = FALSE;
      ClearPendingSample();
    }
  } else {
    state_ = kFilterPaused;
  }
  return CompleteStateChange(oldState);
}

HRESULT D_CBaseRenderer::Run(D_REFERENCE_TIME start) {
  D_CAutoLock lock(&objectLock_);
  const D_FILTER_STATE oldState = state_;
  if (oldState == kFilterRunning) return S_OK;
  readyEvent_.Set();
  // An unconnected renderer has nothing to render, so it reports completion at once.
  if (inputPin_ == nullptr || !inputPin_->IsConnected()) {
    NotifyEvent(D_EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<D_IBaseFilter*>(this)));
    state_ = kFilterRunning;
    return S_OK;
  }
  const HRESULT result = D_CBaseFilter::Run(start);
  if (FAILED(result)) return result;
  // A running renderer is never between states.
  readyEvent_.Set();
  SourceThreadCanWait(TRUE);
  repaint_ = FALSE;
  if (inputPin_->Allocator() != nullptr) inputPin_->Allocator()->Commit();
  if (oldState == kFilterStopped) {
    abort_ = FALSE;
    ClearPendingSample();
  }
  // StartStreaming schedules the sample held during pause, or sends a pending end of stream.
  return StartStreaming();
}

HRESULT D_CBaseRenderer::Stop() {
  D_CAutoLock lock(&objectLock_);
  if (state_ == kFilterStopped) return S_OK;
  D_CBaseFilter::Stop();
  // The allocator is decommitted, then abort is signalled so a Receive blocked on the render time
  // returns. readyEvent_ is set before this thread waits for Receive to leave.
  if (inputPin_ != nullptr && inputPin_->Allocator() != nullptr) inputPin_->Allocator()->Decommit();
  repaint_ = TRUE;
  StopStreaming();
  SourceThreadCanWait(FALSE);
  ResetEndOfStream();
  CancelNotification();
  readyEvent_.Set();
  WaitForReceiveToComplete();
  abort_ = FALSE;
  return S_OK;
}

HRESULT D_CBaseRenderer::GetState(DWORD timeout, D_FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  // The filter counts as between states while readyEvent_ stays reset, and a timeout reports
  // D_VFW_S_STATE_INTERMEDIATE.
  const DWORD result = WaitDispatchingMessages(timeout);
  *state = state_;
  return result == WAIT_TIMEOUT ? D_VFW_S_STATE_INTERMEDIATE : S_OK;
}
