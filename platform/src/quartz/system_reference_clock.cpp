// The system clock: the shared reference clock on the layer's clock, with a
// winmm one-shot timer armed for the earliest request it has to fire.
#include "quartz/system_reference_clock.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>

#include "ole32/com_class_table.h"
#include "ole32/com_object.h"
#include "platform/kernel32_system.h"
#include "platform/mmsystem.h"
#include "quartz/reference_clock.h"

namespace wqplat {
namespace {

constexpr D_REFERENCE_TIME kUnitsPerMillisecond = 10'000;
constexpr D_REFERENCE_TIME kNoneArmed = std::numeric_limits<D_REFERENCE_TIME>::max();

D_REFERENCE_TIME ReadCounter() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);  // 10 MHz: already in 100 ns units
  return counter.QuadPart;
}

class SystemReferenceClock final : public ComObject<D_IReferenceClock, D_IID_IReferenceClock> {
 public:
  SystemReferenceClock() : clock_(this, ReadCounter) {
    clock_.SetAdviseListener([this](D_REFERENCE_TIME due) { Arm(due); });
  }
  ~SystemReferenceClock() override;

  HRESULT GetTime(D_REFERENCE_TIME* time) override { return clock_.GetTime(time); }
  HRESULT AdviseTime(D_REFERENCE_TIME base_time, D_REFERENCE_TIME stream_time, D_HEVENT event,
                     DWORD_PTR* cookie) override {
    return clock_.AdviseTime(base_time, stream_time, event, cookie);
  }
  HRESULT AdvisePeriodic(D_REFERENCE_TIME start_time, D_REFERENCE_TIME period, D_HSEMAPHORE semaphore,
                         DWORD_PTR* cookie) override {
    return clock_.AdvisePeriodic(start_time, period, semaphore, cookie);
  }
  HRESULT Unadvise(DWORD_PTR cookie) override { return clock_.Unadvise(cookie); }

 private:
  static void OnTimer(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
  D_REFERENCE_TIME EarliestArmed() const;
  void Arm(D_REFERENCE_TIME due);

  ReferenceClock clock_;
  std::mutex lock_;
  std::condition_variable settled_;
  std::map<UINT, D_REFERENCE_TIME> timers_;  // armed timers and their due times
  int firing_ = 0;                           // timer callbacks inside the clock
  bool ending_ = false;
};

// No callback may be inside the clock once it is gone: the end waits for
// those running, and kills the timers not yet fired (each kill waits for a
// callback that may be starting; that one finds the clock ending).
SystemReferenceClock::~SystemReferenceClock() {
  std::map<UINT, D_REFERENCE_TIME> armed;
  {
    std::unique_lock hold(lock_);
    ending_ = true;
    settled_.wait(hold, [this] { return firing_ == 0; });
    armed.swap(timers_);
  }
  for (const auto& [timer, due] : armed) timeKillEvent(timer);
}

D_REFERENCE_TIME SystemReferenceClock::EarliestArmed() const {
  D_REFERENCE_TIME earliest = kNoneArmed;
  for (const auto& [timer, due] : timers_) earliest = std::min(earliest, due);
  return earliest;
}

// A timer is armed only when none armed fires soon enough for `due`. A
// time that has already come is fired here and now, since the shortest
// timer would fire it a millisecond late; so is one that came while the
// timer was being set (the virtual clock moves in jumps), whose timer would
// count from after it. -1 arms nothing.
void SystemReferenceClock::Arm(D_REFERENCE_TIME due) {
  while (due >= 0) {
    UINT late_timer = 0;
    {
      std::lock_guard hold(lock_);
      if (ending_ || due >= EarliestArmed()) return;
      const D_REFERENCE_TIME wait = due - ReadCounter();
      if (wait > 0) {
        const auto delay_ms = static_cast<UINT>(
            std::clamp<D_REFERENCE_TIME>((wait + kUnitsPerMillisecond - 1) / kUnitsPerMillisecond, 1, 1'000'000));
        const UINT timer = timeSetEvent(delay_ms, 1, &OnTimer, reinterpret_cast<DWORD_PTR>(this), TIME_ONESHOT);
        if (timer == 0) return;
        if (ReadCounter() < due) {
          timers_[timer] = due;
          return;
        }
        late_timer = timer;
      }
    }
    // Killed outside the lock: a kill waits for the timer's callback, which
    // takes the lock.
    if (late_timer != 0) timeKillEvent(late_timer);
    due = clock_.FireDue();
  }
}

// On winmm's timer thread: fires what is due and arms for what is next.
void SystemReferenceClock::OnTimer(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto& self = *reinterpret_cast<SystemReferenceClock*>(user);
  {
    std::lock_guard hold(self.lock_);
    if (self.ending_) return;
    self.timers_.erase(timer);
    ++self.firing_;
  }
  self.Arm(self.clock_.FireDue());
  std::lock_guard hold(self.lock_);
  if (--self.firing_ == 0) self.settled_.notify_all();
}

}  // namespace

HRESULT CreateSystemReferenceClock(REFIID iid, void** object) {
  return CreateComClassObject<SystemReferenceClock>(iid, object);
}

}  // namespace wqplat
