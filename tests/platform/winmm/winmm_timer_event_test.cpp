/*
 * Checks timeSetEvent and timeKillEvent. A one-shot event fires once at its delay and a periodic
 * one fires each period until it is killed. An event handle can be set in place of a callback, and
 * bad requests return id 0. A kill waits for a callback that is already running. Callbacks reach
 * the test's Record through the user value.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/control/control.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"
#include "support/wait_until.h"

namespace {

// The event is auto-reset, so each SetEvent releases one wait and the next wait needs the next
// call.
struct Record {
  std::atomic<int> calls{0};
  std::atomic<UINT> last_id{0};
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ~Record() { CloseHandle(event); }
};

// The id and count are stored before SetEvent, so a test woken by the event already sees them.
void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* record = reinterpret_cast<Record*>(user);
  record->last_id = id;
  ++record->calls;
  SetEvent(record->event);
}

// A one-shot event fires once after its delay on the virtual clock; a
// periodic one fires each period until killed.
TEST(TimerEventTest, OneShotFiresOnceAndPeriodicUntilKilled) {
  WqControlEnableVirtualClock(true);
  Record one_shot;
  const UINT id = timeSetEvent(100, 10, Count, reinterpret_cast<DWORD_PTR>(&one_shot), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  // The test expects 99 ms on the virtual clock to leave the 100 ms delay unmet, and one more to
  // make it due.
  Sleep(99);
  EXPECT_EQ(one_shot.calls, 0);
  Sleep(1);
  ASSERT_EQ(WaitForSingleObject(one_shot.event, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(one_shot.last_id, id);
  Sleep(500);
  EXPECT_EQ(one_shot.calls, 1);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // a one-shot that ran is gone

  Record periodic;
  const UINT every = timeSetEvent(20, 1, Count, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
  ASSERT_NE(every, 0u);
  // Each 20 ms sleep makes one period due; waiting on the event before reading the count keeps
  // count and tick in step, so the third wait sees 3.
  for (int tick = 1; tick <= 3; ++tick) {
    Sleep(20);
    ASSERT_EQ(WaitForSingleObject(periodic.event, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(periodic.calls, tick);
  }
  EXPECT_EQ(timeKillEvent(every), TIMERR_NOERROR);
  Sleep(200);
  EXPECT_EQ(periodic.calls, 3);
}

TEST(TimerEventTest, AnEventHandleIsSetInsteadOfACallback) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const UINT id =
      timeSetEvent(5, 1, nullptr, reinterpret_cast<DWORD_PTR>(event), TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(event, 20'000), WAIT_OBJECT_0);
  CloseHandle(event);
}

// A zero delay, a delay of 1'000'001, a null callback without the event flag and the flag 0x8000
// are each refused with id 0, and id 0 cannot be killed.
TEST(TimerEventTest, BadRequestsCreateNoEvent) {
  Record record;
  const DWORD_PTR user = reinterpret_cast<DWORD_PTR>(&record);
  EXPECT_EQ(timeSetEvent(0, 1, Count, user, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeSetEvent(1'000'001, 1, Count, user, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, Count, user, 0x8000), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(record.calls, 0);
}

// Once timeKillEvent returns, a callback that was running has finished. A
// periodic event is still known then; a one-shot one left when it fired.
TEST(TimerEventTest, KillWaitsForARunningCallback) {
  // Static because the lambda must capture nothing to convert to the plain function pointer that
  // timeSetEvent takes.
  static std::atomic<bool> inside, release, finished;
  const struct {
    UINT flags;
    MMRESULT killed_result;
  } cases[] = {{TIME_PERIODIC, TIMERR_NOERROR}, {TIME_ONESHOT, MMSYSERR_INVALPARAM}};
  for (const auto& c : cases) {
    inside = release = finished = false;
    auto slow = [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
      inside = true;
      wqtest::WaitUntil([] { return release.load(); });
      finished = true;
    };
    const UINT id = timeSetEvent(1, 1, slow, 0, c.flags);
    ASSERT_TRUE(wqtest::WaitUntil([] { return inside.load(); }));
    std::atomic<bool> killed{false};
    MMRESULT result = 0;
    // The kill runs on its own thread because it must block while the callback is held; result is
    // read only after join.
    std::thread killer([&] {
      result = timeKillEvent(id);
      killed = true;
    });
    std::this_thread::yield();
    EXPECT_FALSE(killed.load());
    release = true;
    killer.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(result, c.killed_result) << "flags " << c.flags;
  }
}

}  // namespace
