// The asynchronous reader's request queue: requests go on the work list,
// the worker thread carries them out onto the done list, and WaitForNext
// hands them back. A flush moves pending work to the done list and holds
// new requests off until it ends.
#include "media/filters/async_io.h"

// ---- One request ---------------------------------------------------------------

HRESULT D_CAsyncRequest::Request(D_CAsyncIo* io, D_CAsyncStream* stream, LONGLONG position, LONG length, BOOL aligned,
                                 BYTE* buffer, LPVOID context, DWORD_PTR user) {
  io_ = io;
  stream_ = stream;
  position_ = position;
  aligned_ = aligned;
  length_ = length;
  buffer_ = buffer;
  context_ = context;
  user_ = user;
  // Until Complete stores its outcome, the request reports a timeout. A request that BeginFlush
  // moves to the done list unread keeps this value, so WaitForNext hands it back as
  // D_VFW_E_TIMEOUT.
  result_ = D_VFW_E_TIMEOUT;
  return S_OK;
}

HRESULT D_CAsyncRequest::Complete() {
  // The stream lock spans the seek and the read, so another request or a synchronous read on the
  // same stream cannot move the position in between.
  stream_->Lock();
  // A position past the end reads nothing: the count starts at zero.
  DWORD actual = 0;
  HRESULT result = stream_->SetPointer(position_);
  if (result == S_OK) result = stream_->Read(buffer_, static_cast<DWORD>(length_), aligned_, &actual);
  // OLE_S_FIRST from the stream counts as success and marks the sample given as context as a
  // discontinuity. Without a context it stays the result.
  if (result == OLE_S_FIRST && context_ != nullptr) {
    static_cast<D_IMediaSample*>(context_)->SetDiscontinuity(TRUE);
    result = S_OK;
  }
  if (SUCCEEDED(result)) {
    // A short read shrinks the length to the bytes read and reports S_FALSE. For example, asking
    // for 4096 and getting 1808 leaves the length at 1808. WaitForNext judges S_FALSE against the
    // stream's end.
    if (static_cast<LONG>(actual) != length_) {
      length_ = static_cast<LONG>(actual);
      result = S_FALSE;
    } else {
      result = S_OK;
    }
  }
  stream_->Unlock();
  result_ = result;
  return result;
}

// ---- The queue -----------------------------------------------------------------

D_CAsyncIo::D_CAsyncIo(D_CAsyncStream* stream) : stream_(stream), work_("Work list"), done_("Done list") {
  InitializeCriticalSection(&readerLock_);
  InitializeCriticalSection(&listLock_);
}

D_CAsyncIo::~D_CAsyncIo() {
  // The flush moves unread work to the done list and waits out any request in progress. Only then
  // is the worker stopped. Done requests that no WaitForNext will collect are deleted here.
  BeginFlush();
  CloseThread();
  while (D_CAsyncRequest* request = done_.RemoveHead()) delete request;
  DeleteCriticalSection(&listLock_);
  DeleteCriticalSection(&readerLock_);
}

HRESULT D_CAsyncIo::StartThread() {
  // The worker starts lazily with the first queued request.
  if (thread_ != nullptr) return S_OK;
  // The stop event is cleared so that a thread started again after CloseThread does not exit at
  // once.
  stopEvent_.Reset();
  DWORD id = 0;
  thread_ = CreateThread(nullptr, 0, &D_CAsyncIo::WorkerProcedure, this, 0, &id);
  if (thread_ == nullptr) {
    const DWORD error = GetLastError();
    // A Win32 error is given in the usual 0x8007xxxx HRESULT form. Error 0 counts as success even
    // though no thread exists.
    return error == 0 ? S_OK : static_cast<HRESULT>(0x80070000u | (error & 0xFFFF));
  }
  return S_OK;
}

void D_CAsyncIo::CloseThread() {
  stopEvent_.Set();
  if (thread_ != nullptr) {
    // The worker finishes the request it is on before it sees the stop event.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
}

DWORD WINAPI D_CAsyncIo::WorkerProcedure(LPVOID parameter) { return static_cast<D_CAsyncIo*>(parameter)->Worker(); }

DWORD D_CAsyncIo::Worker() {
  // The worker drains the work list each time the work event fires. Any other wake ends it,
  // whether the stop event or an error. With both events set, WaitForMultipleObjects reports the
  // lowest index, so stop wins.
  const HANDLE events[] = {stopEvent_.Handle(), workEvent_.Handle()};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) ProcessRequests();
  return 0;
}

D_CAsyncRequest* D_CAsyncIo::GetWorkItem() {
  D_CAsyncRequest* request = work_.RemoveHead();
  // The caller holds listLock_. Clearing the event once the list is empty lets the worker sleep.
  if (work_.GetCount() == 0) workEvent_.Reset();
  return request;
}

D_CAsyncRequest* D_CAsyncIo::GetDoneItem() {
  D_CAsyncRequest* request = done_.RemoveHead();
  // During a flush the done event stays set unless BeginFlush is still waiting. An empty list then
  // wakes WaitForNext callers with D_VFW_E_WRONG_STATE instead of blocking them.
  if (done_.GetCount() == 0 && (!flushing_ || waiting_)) doneEvent_.Reset();
  return request;
}

HRESULT D_CAsyncIo::PutWorkItem(D_CAsyncRequest* request) {
  D_CAutoLock lock(&listLock_);
  // No new work is taken between BeginFlush and EndFlush.
  if (flushing_) return D_VFW_E_WRONG_STATE;
  if (work_.AddTail(request) == nullptr) return E_OUTOFMEMORY;
  workEvent_.Set();
  return StartThread();
}

// Both callers hold listLock_ here.
void D_CAsyncIo::PutDoneItem(D_CAsyncRequest* request) {
  // Without a node the request is lost to WaitForNext; the list's cache
  // makes that a heap failure only.
  if (done_.AddTail(request) == nullptr) {
    delete request;
    return;
  }
  doneEvent_.Set();
}

// The lock is dropped while Complete reads, so Request and WaitForNext are not held up. itemsOut_
// counts requests that are on neither list, and BeginFlush waits on it. The last one back sets
// allDone_ if a flush is waiting.
void D_CAsyncIo::ProcessRequests() {
  EnterCriticalSection(&listLock_);
  D_CAsyncRequest* request = GetWorkItem();
  while (request != nullptr) {
    ++itemsOut_;
    LeaveCriticalSection(&listLock_);
    request->Complete();
    EnterCriticalSection(&listLock_);
    PutDoneItem(request);
    if (--itemsOut_ == 0 && waiting_) allDone_.Set();
    LeaveCriticalSection(&listLock_);
    EnterCriticalSection(&listLock_);
    request = GetWorkItem();
  }
  LeaveCriticalSection(&listLock_);
}

HRESULT D_CAsyncIo::Request(LONGLONG position, LONG length, BOOL aligned, BYTE* buffer, LPVOID context,
                            DWORD_PTR user) {
  // IsAligned masks with alignment minus one, so the stream's alignment must be a power of two.
  // With 512, position 1000 gives 1000 & 511 = 488, and the request fails.
  if (aligned && (!IsAligned(position) || !IsAligned(length) || !IsAligned(reinterpret_cast<LONG_PTR>(buffer))))
    return D_VFW_E_BADALIGN;
  auto* request = new D_CAsyncRequest;
  if (request == nullptr) return E_OUTOFMEMORY;
  request->Request(this, stream_, position, length, aligned, buffer, context, user);
  const HRESULT result = PutWorkItem(request);
  // A request the queue refused is deleted here, so the caller keeps nothing.
  if (FAILED(result)) delete request;
  return result;
}

HRESULT D_CAsyncIo::WaitForNext(DWORD timeout, LPVOID* context, DWORD_PTR* user, LONG* actual) {
  if (context == nullptr || user == nullptr || actual == nullptr) return E_POINTER;
  *context = nullptr;
  if (!doneEvent_.Wait(timeout)) return D_VFW_E_TIMEOUT;
  for (;;) {
    D_CAsyncRequest* request = nullptr;
    {
      D_CAutoLock lock(&listLock_);
      request = GetDoneItem();
      // An empty done list during a flush ends the wait with D_VFW_E_WRONG_STATE, which stops
      // pullers.
      if (request == nullptr && flushing_ && !waiting_) return D_VFW_E_WRONG_STATE;
    }
    if (request != nullptr) {
      HRESULT result = request->GetHResult();
      // With a stream size of 10000, a read at 8192 that returned 1808 bytes reaches 8192 + 1808 =
      // 10000. It ended at the stream's end, so it counts as complete (S_OK). Any other short read
      // is E_FAIL.
      if (result == S_FALSE) {
        // Short only because the stream ended there: a complete read.
        result = request->GetStart() + request->GetActualLength() == stream_->Size() ? S_OK : E_FAIL;
      }
      *actual = request->GetActualLength();
      *context = request->GetContext();
      *user = request->GetUser();
      // The context (the sample) and the user value now belong to the caller. The request itself
      // is freed.
      delete request;
      return result;
    }
    // Another waiter took the item, so this one waits again with the full timeout.
    if (!doneEvent_.Wait(timeout)) return D_VFW_E_TIMEOUT;
  }
}

// Runs on the calling thread with a request on the stack, bypassing both lists and the worker.
HRESULT D_CAsyncIo::SyncReadAligned(LONGLONG position, LONG length, BYTE* buffer, LONG* actual, LPVOID context) {
  if (actual == nullptr) return E_POINTER;
  if (!IsAligned(position) || !IsAligned(length) || !IsAligned(reinterpret_cast<LONG_PTR>(buffer)))
    return D_VFW_E_BADALIGN;
  D_CAsyncRequest request;
  request.Request(this, stream_, position, length, TRUE, buffer, context, 0);
  // A short read stays S_FALSE here; unlike WaitForNext, it is not checked against the stream's
  // end.
  const HRESULT result = request.Complete();
  *actual = request.GetActualLength();
  return result;
}

HRESULT D_CAsyncIo::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  // Aligned arguments take the aligned path. Either way the byte count is dropped, so a short read
  // shows only as S_FALSE.
  if (IsAligned(position) && IsAligned(length) && IsAligned(reinterpret_cast<LONG_PTR>(buffer))) {
    LONG actual = 0;
    return SyncReadAligned(position, length, buffer, &actual, nullptr);
  }
  D_CAsyncRequest request;
  request.Request(this, stream_, position, length, FALSE, buffer, nullptr, 0);
  return request.Complete();
}

HRESULT D_CAsyncIo::Length(LONGLONG* total, LONGLONG* available) {
  if (total == nullptr) return E_POINTER;
  *total = stream_->Size(available);
  return S_OK;
}

HRESULT D_CAsyncIo::Alignment(LONG* alignment) {
  if (alignment == nullptr) return E_POINTER;
  *alignment = static_cast<LONG>(stream_->Alignment());
  return S_OK;
}

HRESULT D_CAsyncIo::BeginFlush() {
  EnterCriticalSection(&listLock_);
  flushing_ = TRUE;
  while (D_CAsyncRequest* request = GetWorkItem()) PutDoneItem(request);
  // The lock is let go so the worker can put its current request on the done list. itemsOut_ is
  // checked again under the lock after each wake.
  if (itemsOut_ > 0) {
    waiting_ = TRUE;
    LeaveCriticalSection(&listLock_);
    for (;;) {
      allDone_.Wait(INFINITE);
      EnterCriticalSection(&listLock_);
      if (itemsOut_ == 0) {
        waiting_ = FALSE;
        break;
      }
      LeaveCriticalSection(&listLock_);
    }
  }
  // Setting the done event wakes every WaitForNext caller. They drain the done list and then get
  // D_VFW_E_WRONG_STATE.
  doneEvent_.Set();
  LeaveCriticalSection(&listLock_);
  return S_OK;
}

HRESULT D_CAsyncIo::EndFlush() {
  D_CAutoLock lock(&listLock_);
  // The done event now follows the list again: set only while items wait.
  flushing_ = FALSE;
  if (done_.GetCount() > 0) {
    doneEvent_.Set();
  } else {
    doneEvent_.Reset();
  }
  return S_OK;
}
