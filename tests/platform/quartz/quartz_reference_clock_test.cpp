#include <gtest/gtest.h>

#include <algorithm>

#include "platform/control/control.h"
#include "platform/dshow.h"
#include "platform/windows.h"

namespace {

class ReferenceClockTest : public testing::Test {
 protected:
  void SetUp() override {
    WqControlEnableVirtualClock(true);
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(D_CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, D_IID_IReferenceClock,
                               reinterpret_cast<void**>(&clock_)),
              S_OK);
  }
  void TearDown() override {
    EXPECT_EQ(clock_->Release(), 0u);
    CoUninitialize();
  }
  D_REFERENCE_TIME Now() {
    D_REFERENCE_TIME now = 0;
    clock_->GetTime(&now);
    return now;
  }
  // Moves the virtual clock on by `span` (100 ns units), as the main
  // thread's Sleep does.
  static void Advance(D_REFERENCE_TIME span) { WqControlAdvanceVirtualClock(static_cast<std::uint64_t>(span) / 10); }
  // Waits for `object` as a program on the virtual clock does, a
  // millisecond at a time, so that the clock moves on while the timer
  // thread catches up; false if it is still not signalled a second after
  // `due`.
  bool SignalledBy(HANDLE object, D_REFERENCE_TIME due) {
    while (WaitForSingleObject(object, 1) == WAIT_TIMEOUT) {
      if (Now() > due + 10'000'000) return false;
    }
    return true;
  }

  D_IReferenceClock* clock_ = nullptr;
};

TEST_F(ReferenceClockTest, TimeFollowsTheLayerClockAndSaysWhenItDidNotMove) {
  D_REFERENCE_TIME first = 0, second = 0;
  EXPECT_EQ(clock_->GetTime(&first), S_OK);
  EXPECT_EQ(clock_->GetTime(&second), S_FALSE);
  EXPECT_EQ(second, first);
  Advance(2'500'000);
  EXPECT_EQ(clock_->GetTime(&second), S_OK);
  EXPECT_EQ(second - first, 2'500'000);
  EXPECT_EQ(clock_->GetTime(nullptr), E_POINTER);
}

TEST_F(ReferenceClockTest, AdviseTimeSetsTheEventWhenTheClockGetsThere) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  DWORD_PTR cookie = 0;
  const D_REFERENCE_TIME base = Now();
  ASSERT_EQ(clock_->AdviseTime(base, 1'000'000, reinterpret_cast<D_HEVENT>(event), &cookie), S_OK);
  Advance(990'000);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  Advance(10'000);
  EXPECT_TRUE(SignalledBy(event, base + 1'000'000));
  EXPECT_GE(Now(), base + 1'000'000);
  EXPECT_EQ(clock_->Unadvise(cookie), S_FALSE);  // a one-shot request ends when it fires

  // A request unadvised in time never fires; a time that passed fires now.
  ASSERT_EQ(clock_->AdviseTime(Now(), 500'000, reinterpret_cast<D_HEVENT>(event), &cookie), S_OK);
  EXPECT_EQ(clock_->Unadvise(cookie), S_OK);
  Advance(1'000'000);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  ASSERT_EQ(clock_->AdviseTime(1, 0, reinterpret_cast<D_HEVENT>(event), &cookie), S_OK);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

  EXPECT_EQ(clock_->AdviseTime(0, 0, reinterpret_cast<D_HEVENT>(event), &cookie), E_INVALIDARG);
  EXPECT_EQ(clock_->AdviseTime(Now(), 10, 0, &cookie), E_INVALIDARG);
  EXPECT_EQ(clock_->AdviseTime(Now(), 10, reinterpret_cast<D_HEVENT>(event), nullptr), E_POINTER);
  CloseHandle(event);
}

// Periods of a second: a timer thread that a loaded machine holds up for
// less than that cannot make a release look early or doubled.
TEST_F(ReferenceClockTest, AdvisePeriodicReleasesTheSemaphoreAtTheStartAndEachPeriod) {
  constexpr D_REFERENCE_TIME kPeriod = 10'000'000;
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 100, nullptr);
  DWORD_PTR cookie = 0;
  const D_REFERENCE_TIME start = Now() + 2 * kPeriod;
  ASSERT_EQ(clock_->AdvisePeriodic(start, kPeriod, reinterpret_cast<D_HSEMAPHORE>(semaphore), &cookie), S_OK);
  Advance(2 * kPeriod - 10'000);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  Advance(10'000);
  EXPECT_TRUE(SignalledBy(semaphore, start));
  EXPECT_GE(Now(), start);
  for (int period = 1; period <= 3; ++period) {
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    Advance(std::max<D_REFERENCE_TIME>(start + period * kPeriod - Now(), 0));
    EXPECT_TRUE(SignalledBy(semaphore, start + period * kPeriod));
    EXPECT_GE(Now(), start + period * kPeriod);
  }
  EXPECT_EQ(clock_->Unadvise(cookie), S_OK);
  Advance(2 * kPeriod);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

  // A start that has passed releases at once.
  ASSERT_EQ(clock_->AdvisePeriodic(1, kPeriod, reinterpret_cast<D_HSEMAPHORE>(semaphore), &cookie), S_OK);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(clock_->Unadvise(cookie), S_OK);
  EXPECT_EQ(clock_->AdvisePeriodic(0, 0, reinterpret_cast<D_HSEMAPHORE>(semaphore), &cookie), E_INVALIDARG);
  CloseHandle(semaphore);
}

TEST(QuartzClassesTest, TheFilterMapperIsNotRegistered) {
  CoInitialize(nullptr);
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(D_CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  CoUninitialize();
}

}  // namespace
