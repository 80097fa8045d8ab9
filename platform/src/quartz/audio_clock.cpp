/*
 * Implements a reference clock over a time function given at construction. GetTime reads that
 * function through Now, which never lets the reported time go backwards. Advise requests are only
 * stored in a list under the lock; the clock never times them itself. FireDue, called from
 * outside, signals each request that has come due: it removes one-shot events and moves periodic
 * ones past the current time. Reference counting, and every interface but IReferenceClock, goes to
 * the owner.
 */
#include "quartz/audio_clock.h"

#include <algorithm>

#include "platform/kernel32.h"

namespace wqplat {

HRESULT AudioClock::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // IUnknown is answered by the owner too, so the clock shares the owner's identity and count.
  if (iid != D_IID_IReferenceClock) return owner_->QueryInterface(iid, object);
  AddRef();
  *object = static_cast<D_IReferenceClock*>(this);
  return S_OK;
}

// Never backwards, and S_FALSE when it has not moved.
D_REFERENCE_TIME AudioClock::Now() {
  const D_REFERENCE_TIME now = std::max(now_(), last_time_);
  last_time_ = now;
  return now;
}

HRESULT AudioClock::GetTime(D_REFERENCE_TIME* time) {
  if (time == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  const D_REFERENCE_TIME before = last_time_;
  *time = Now();
  return *time == before ? S_FALSE : S_OK;
}

HRESULT AudioClock::AdviseTime(D_REFERENCE_TIME base_time, D_REFERENCE_TIME stream_time, D_HEVENT event,
                               DWORD_PTR* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  // Example: base 100 with stream -50 is refused for the negative offset even though the sum is
  // positive.
  if (event == 0 || base_time + stream_time <= 0 || stream_time < 0) return E_INVALIDARG;
  std::lock_guard hold(lock_);
  // A time already passed is signalled at once and gets no request, so *cookie stays 0.
  if (base_time + stream_time <= Now()) {
    SetEvent(reinterpret_cast<HANDLE>(event));
    return S_OK;
  }
  *cookie = next_cookie_++;
  advices_.push_back({*cookie, reinterpret_cast<HANDLE>(event), base_time + stream_time, 0});
  return S_OK;
}

HRESULT AudioClock::AdvisePeriodic(D_REFERENCE_TIME start_time, D_REFERENCE_TIME period, D_HSEMAPHORE semaphore,
                                   DWORD_PTR* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (semaphore == 0 || start_time < 0 || period <= 0) return E_INVALIDARG;
  std::lock_guard hold(lock_);
  *cookie = next_cookie_++;
  advices_.push_back({*cookie, reinterpret_cast<HANDLE>(semaphore), start_time, period});
  return S_OK;
}

HRESULT AudioClock::Unadvise(DWORD_PTR cookie) {
  std::lock_guard hold(lock_);
  // erase_if returns how many were removed: S_FALSE for a cookie never given or already fired,
  // including 0.
  return std::erase_if(advices_, [&](const Advice& advice) { return advice.cookie == cookie; }) ? S_OK : S_FALSE;
}

void AudioClock::FireDue() {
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
    // Example: due 100, period 30, now 175 gives (75 / 30 + 1) * 30 = 90, so the next due is 190,
    // the first step past now.
    advice.due += ((now - advice.due) / advice.period + 1) * advice.period;
    return false;
  });
}

}  // namespace wqplat
