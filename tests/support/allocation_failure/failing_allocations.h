// Allocation failures on demand, for tests of what the code under test does
// when memory runs out. Linked into an executable, the replaced operator new
// of failing_allocations.cpp serves all of it; it fails only inside a
// FailingAllocations scope, and only on the thread that opened it.
#pragma once

namespace wqtest {

class FailingAllocations {
 public:
  // The first `allowed` allocations of this thread succeed, the next one
  // throws std::bad_alloc (a nothrow one returns null), and those after it
  // succeed again: one allocation fails, as when a large block cannot be
  // had while small ones still can.
  explicit FailingAllocations(int allowed);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations the scope has made fail so far (0 or 1).
  int failed() const;
};

// Runs `call` with its first, second, third... allocation on this thread
// failing, until a run that allocated no more than the ones before it and
// so had none fail; `check(failed)` looks at each run's outcome. How many
// runs failed an allocation.
template <class Call, class Check>
int SweepAllocationFailures(Call&& call, Check&& check) {
  constexpr int kMostRuns = 100000;
  for (int allowed = 0; allowed < kMostRuns; ++allowed) {
    bool failed = false;
    {
      FailingAllocations failing(allowed);
      call();
      failed = failing.failed() > 0;
    }
    check(failed);
    if (!failed) return allowed;
  }
  return kMostRuns;
}

}  // namespace wqtest
