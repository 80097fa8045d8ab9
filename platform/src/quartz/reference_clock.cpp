// The reference clock's time and advise requests.
#include "quartz/reference_clock.h"

#include <algorithm>

#include "platform/kernel32.h"

namespace wqplat {

HRESULT ReferenceClock::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // Any other interface is answered by the owner, whose reference count this clock shares.
  if (iid != D_IID_IReferenceClock) return owner_->QueryInterface(iid, object);
  AddRef();
  *object = static_cast<D_IReferenceClock*>(this);
  return S_OK;
}

// Never backwards, and S_FALSE when it has not moved.
D_REFERENCE_TIME ReferenceClock::Now() {
  // Example: with last_time_ at 500 and a source reading 480, the time stays 500, and GetTime then
  // returns S_FALSE.
  const D_REFERENCE_TIME now = std::max(now_(), last_time_);
  last_time_ = now;
  return now;
}

HRESULT ReferenceClock::GetTime(D_REFERENCE_TIME* time) {
  if (time == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  const D_REFERENCE_TIME before = last_time_;
  *time = Now();
  return *time == before ? S_FALSE : S_OK;
}

HRESULT ReferenceClock::AdviseTime(D_REFERENCE_TIME base_time, D_REFERENCE_TIME stream_time, D_HEVENT event,
                                   DWORD_PTR* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  // The due time is base plus stream time; it must be positive, and the stream time must not be
  // negative.
  if (event == 0 || base_time + stream_time <= 0 || stream_time < 0) return E_INVALIDARG;
  return Add(reinterpret_cast<HANDLE>(event), base_time + stream_time, 0, cookie);
}

HRESULT ReferenceClock::AdvisePeriodic(D_REFERENCE_TIME start_time, D_REFERENCE_TIME period, D_HSEMAPHORE semaphore,
                                       DWORD_PTR* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (semaphore == 0 || start_time < 0 || period <= 0) return E_INVALIDARG;
  // A nonzero period marks the request periodic; AdviseTime passes 0 for a one-shot.
  return Add(reinterpret_cast<HANDLE>(semaphore), start_time, period, cookie);
}

// A one-shot request already due is signalled at once and gets no cookie.
HRESULT ReferenceClock::Add(HANDLE handle, D_REFERENCE_TIME due, D_REFERENCE_TIME period, DWORD_PTR* cookie) {
  {
    std::lock_guard hold(lock_);
    // Now runs under the lock here, as it must, since it updates last_time_.
    if (period == 0 && due <= Now()) {
      SetEvent(handle);
      return S_OK;
    }
    *cookie = next_cookie_++;
    advices_.push_back({*cookie, handle, due, period});
  }
  // The listener is called after the lock is released, so it can call back into the clock.
  if (listener_) listener_(due);
  return S_OK;
}

HRESULT ReferenceClock::Unadvise(DWORD_PTR cookie) {
  std::lock_guard hold(lock_);
  // S_FALSE when no request had that cookie.
  return std::erase_if(advices_, [&](const Advice& advice) { return advice.cookie == cookie; }) ? S_OK : S_FALSE;
}

D_REFERENCE_TIME ReferenceClock::FireDue() {
  std::lock_guard hold(lock_);
  const D_REFERENCE_TIME now = Now();
  std::erase_if(advices_, [&](Advice& advice) {
    if (advice.due > now) return false;
    if (advice.period == 0) {
      SetEvent(advice.handle);
      return true;
    }
    // A period missed while nobody looked is released once, not in a burst.
    ReleaseSemaphore(advice.handle, 1, nullptr);
    // The due time jumps to the first period boundary after now. Example: due 100, period 30, now
    // 175: 75 / 30 = 2, plus 1 gives 3, so the due time becomes 190, and the semaphore is released
    // once.
    advice.due += ((now - advice.due) / advice.period + 1) * advice.period;
    return false;
  });
  const auto next = std::min_element(advices_.begin(), advices_.end(),
                                     [](const Advice& a, const Advice& b) { return a.due < b.due; });
  // The earliest remaining due time, which a caller can use to arm its next check.
  return next == advices_.end() ? -1 : next->due;
}

}  // namespace wqplat
