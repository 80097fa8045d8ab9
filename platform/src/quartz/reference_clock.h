// A reference clock on a time source: its time never goes back, and its
// advise requests fire when FireDue finds them due. The audio renderer's
// clock reads what has been heard and is checked as the renderer plays; the
// system clock reads the layer's clock and arms a timer for each request.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/dshow.h"

namespace wqplat {

class ReferenceClock final : public D_IReferenceClock {
 public:
  // Lives on `owner`'s reference count; `now` gives the time.
  ReferenceClock(IUnknown* owner, std::function<D_REFERENCE_TIME()> now) : owner_(owner), now_(std::move(now)) {}

  // Told the due time of each request that is left waiting, outside the
  // clock's lock.
  void SetAdviseListener(std::function<void(D_REFERENCE_TIME due)> listener) { listener_ = std::move(listener); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  HRESULT GetTime(D_REFERENCE_TIME* time) override;
  HRESULT AdviseTime(D_REFERENCE_TIME base_time, D_REFERENCE_TIME stream_time, D_HEVENT event,
                     DWORD_PTR* cookie) override;
  HRESULT AdvisePeriodic(D_REFERENCE_TIME start_time, D_REFERENCE_TIME period, D_HSEMAPHORE semaphore,
                         DWORD_PTR* cookie) override;
  HRESULT Unadvise(DWORD_PTR cookie) override;

  // Signals every request whose time has come; the due time of the next
  // one, or -1 when none waits.
  D_REFERENCE_TIME FireDue();

 private:
  struct Advice {
    DWORD_PTR cookie;
    HANDLE handle;
    D_REFERENCE_TIME due;
    D_REFERENCE_TIME period;  // 0 for a one-shot event
  };
  D_REFERENCE_TIME Now();
  HRESULT Add(HANDLE handle, D_REFERENCE_TIME due, D_REFERENCE_TIME period, DWORD_PTR* cookie);

  IUnknown* const owner_;
  const std::function<D_REFERENCE_TIME()> now_;
  std::function<void(D_REFERENCE_TIME)> listener_;
  std::mutex lock_;
  std::vector<Advice> advices_;
  DWORD_PTR next_cookie_ = 1;
  D_REFERENCE_TIME last_time_ = 0;
};

}  // namespace wqplat
