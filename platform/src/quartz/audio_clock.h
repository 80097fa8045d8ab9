// The audio renderer's reference clock: its time is what the renderer
// says has been heard, and its advise requests fire when the renderer,
// checking as it plays, finds them due.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/dshow.h"

namespace wqplat {

class AudioClock final : public D_IReferenceClock {
 public:
  // Lives on `owner`'s reference count; `now` gives the time.
  AudioClock(IUnknown* owner, std::function<D_REFERENCE_TIME()> now) : owner_(owner), now_(std::move(now)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  HRESULT GetTime(D_REFERENCE_TIME* time) override;
  HRESULT AdviseTime(D_REFERENCE_TIME base_time, D_REFERENCE_TIME stream_time, D_HEVENT event,
                     DWORD_PTR* cookie) override;
  HRESULT AdvisePeriodic(D_REFERENCE_TIME start_time, D_REFERENCE_TIME period, D_HSEMAPHORE semaphore,
                         DWORD_PTR* cookie) override;
  HRESULT Unadvise(DWORD_PTR cookie) override;

  // Signals every request whose time has come.
  void FireDue();

 private:
  struct Advice {
    DWORD_PTR cookie;
    HANDLE handle;
    D_REFERENCE_TIME due;
    D_REFERENCE_TIME period;  // 0 for a one-shot event
  };
  D_REFERENCE_TIME Now();

  IUnknown* const owner_;
  const std::function<D_REFERENCE_TIME()> now_;
  std::mutex lock_;
  std::vector<Advice> advices_;
  DWORD_PTR next_cookie_ = 1;
  D_REFERENCE_TIME last_time_ = 0;
};

}  // namespace wqplat
