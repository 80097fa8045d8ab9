// Critical sections: a recursive mutex living inside the caller's
// CRITICAL_SECTION storage.
#include <mutex>
#include <new>

#include "platform/kernel32_system.h"

namespace {

// The mutex must fit in the caller's opaque storage and its alignment, or the build fails.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section) {
  // std::launder because the mutex was placement-constructed in byte storage.
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque));
}

}  // namespace

// Builds the mutex in place; it must run before any other call on the section.
void InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->opaque) std::recursive_mutex; }

// Only the mutex is destroyed; the storage stays the caller's, and the section needs initializing
// again before reuse.
void DeleteCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).~recursive_mutex(); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).lock(); }

// The mutex is recursive, so the owning thread may enter again; FALSE when another thread holds
// it.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return MutexOf(section).try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).unlock(); }
