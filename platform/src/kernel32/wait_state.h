// One lock behind every wait of the layer: the state of each waitable
// object (events, threads, message queues) changes under the lock, and a
// change, as every advance of the virtual clock, wakes the waiters to look
// again. A wait for several objects at once needs no further machinery.
// Each waiter sleeps on its own condition, so that setting an event wakes
// only the threads waiting for that event, not every waiting thread of the
// process.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace wqplat {

inline constexpr std::uint64_t kWaitForever = UINT64_MAX;

// Runs `read` under the wait lock.
void WithWaitLock(const std::function<void()>& read);
// Runs `change` under the wait lock, then wakes every waiter.
void ChangeWaitState(const std::function<void()>& change);
// Runs `change` (to `object` alone) under the wait lock, then wakes the
// waiters that named `object` and those that named none.
void ChangeObjectWaitState(const void* object, const std::function<void()>& change);
// Runs `change` under the wait lock and wakes no one: for changes that can
// satisfy no wait (an event reset), where waking every waiter to look again
// would only cost each of them a trip through the scheduler.
void WithdrawWaitState(const std::function<void()>& change);

// Waits until `ready` (called under the wait lock; it may consume what it
// found, as an auto-reset event does) returns true, or the time-out passes.
// Time-outs follow the virtual clock when it is on (see control.h). True
// when `ready` was satisfied. `objects`, when not empty, are the only ones
// whose ChangeObjectWaitState can satisfy `ready`; every ChangeWaitState
// wakes the wait all the same.
bool WaitForState(const std::function<bool()>& ready, std::uint64_t timeout_us,
                  std::span<const void* const> objects = {});

}  // namespace wqplat
