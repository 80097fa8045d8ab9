// The operator new and delete of a test executable that makes allocations
// fail on demand: plain malloc and free otherwise. Every scalar and array
// form is replaced, so that what one form allocates the matching delete
// frees in the same way.
#include "support/allocation_failure/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

struct ThreadBudget {
  bool active = false;
  int allowed = 0;
  int failed = 0;
};

thread_local ThreadBudget budget;

// Null when this allocation is to fail.
void* Allocate(std::size_t size) {
  if (budget.active && budget.allowed-- == 0) {
    ++budget.failed;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  void* bytes = Allocate(size);
  if (bytes == nullptr) throw std::bad_alloc();
  return bytes;
}

}  // namespace

namespace wqtest {

FailingAllocations::FailingAllocations(int allowed) { budget = {true, allowed, 0}; }
FailingAllocations::~FailingAllocations() { budget = {}; }
int FailingAllocations::failed() const { return budget.failed; }

}  // namespace wqtest

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* bytes) noexcept { std::free(bytes); }
void operator delete[](void* bytes) noexcept { std::free(bytes); }
void operator delete(void* bytes, std::size_t) noexcept { std::free(bytes); }
void operator delete[](void* bytes, std::size_t) noexcept { std::free(bytes); }
void operator delete(void* bytes, const std::nothrow_t&) noexcept { std::free(bytes); }
void operator delete[](void* bytes, const std::nothrow_t&) noexcept { std::free(bytes); }
