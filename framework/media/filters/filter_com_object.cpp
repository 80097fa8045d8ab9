// The live-object count, the non-delegating unknown and the COM helpers of
// the filter classes.
#include "media/filters/filter_com_object.h"

#include <cstring>

#include "core/base/tracked_allocator.h"
#include "media/filters/media_type.h"

namespace {

// Counts every D_CBaseObject that is still alive. It changes only through interlocked calls,
// because filters are built and destroyed on any thread.
volatile LONG liveObjects = 0;
HMODULE automationModule = nullptr;

}  // namespace

// The empty tag and zero line go to the tracked allocator. Since the operator is noexcept, a
// failed allocation gives a null object rather than throwing.
void* D_CTrackedNew::operator new(std::size_t size) noexcept { return TrackedAlloc(size, "", 0); }

void D_CTrackedNew::operator delete(void* object) noexcept {
  if (object != nullptr) TrackedFree(object);
}

D_CBaseObject::D_CBaseObject(const char*) { InterlockedIncrement(&liveObjects); }

D_CBaseObject::~D_CBaseObject() {
  // Only the destruction that brings the count to zero frees the library, and only if one was
  // loaded. The handle is then cleared, so GetAutomationModule reports none.
  if (InterlockedDecrement(&liveObjects) == 0 && automationModule != nullptr) {
    FreeLibrary(automationModule);
    automationModule = nullptr;
  }
}

LONG GetLiveFilterObjectCount() { return liveObjects; }
HMODULE GetAutomationModule() { return automationModule; }
void SetAutomationModule(HMODULE module) { automationModule = module; }

// When not aggregated, owner_ is the object's own inner unknown, so the Delegate calls of a
// standalone object land back in the non-delegating operations.
D_CUnknown::D_CUnknown(const char* name, IUnknown* outer)
    : D_CBaseObject(name), inner_(this), owner_(outer != nullptr ? outer : &inner_) {}

D_CUnknown::~D_CUnknown() = default;

HRESULT D_CUnknown::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // IID_IUnknown always gives the inner unknown, even when aggregated. Derived classes answer
  // every other interface in their overrides.
  if (iid == IID_IUnknown) return ReturnInterface(&inner_, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG D_CUnknown::NonDelegatingAddRef() {
  const LONG count = InterlockedIncrement(&references_);
  // The returned count is never reported below 1.
  return static_cast<ULONG>(count < 1 ? 1 : count);
}

ULONG D_CUnknown::NonDelegatingRelease() {
  const LONG count = InterlockedDecrement(&references_);
  // Any count other than zero returns without destroying the object; a count below 1 is reported
  // as 1.
  if (count != 0) return static_cast<ULONG>(count < 1 ? 1 : count);
  // A release reached from the destructor must not destroy the object again.
  references_ = 1;
  // The virtual destructor runs first, then D_CTrackedNew's operator delete returns the block to
  // tracked memory.
  delete this;
  return 0;
}

// The event is unnamed and unsignalled, and auto-reset unless manualReset is set. If creation
// fails the handle is null, which the destructor checks.
D_CAMEvent::D_CAMEvent(BOOL manualReset) : event_(CreateEventA(nullptr, manualReset, FALSE, nullptr)) {}

D_CAMEvent::~D_CAMEvent() {
  if (event_ != nullptr) CloseHandle(event_);
}

// The unknown must be non-null; the reference taken here belongs to the caller.
HRESULT ReturnInterface(IUnknown* unknown, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = unknown;
  unknown->AddRef();
  return S_OK;
}

// The text must be non-null; the count excludes the terminating zero.
int WideLength(const WCHAR* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// Capacity must be at least 1, because the zero is always written. For example, capacity 4 with
// "abcdef" gives "abc". A null source gives an empty string.
void CopyWideText(WCHAR* target, const WCHAR* source, int capacity) {
  int count = 0;
  if (source != nullptr) {
    while (count < capacity - 1 && source[count] != 0) {
      target[count] = source[count];
      ++count;
    }
  }
  target[count] = 0;
}

WCHAR* DuplicateWideText(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  // The length includes the terminator, so CopyWideText copies every character.
  const int length = WideLength(text) + 1;
  auto* copy = static_cast<WCHAR*>(TrackedAlloc(static_cast<std::size_t>(length) * sizeof(WCHAR), "", 0));
  if (copy != nullptr) CopyWideText(copy, text, length);
  return copy;
}

void FreeWideText(WCHAR* text) {
  if (text != nullptr) TrackedFree(text);
}

HRESULT CopyWideStringToTaskMemory(const WCHAR* text, WCHAR** copy) {
  if (copy == nullptr) return E_POINTER;
  // The text must be non-null. The byte count includes the terminator: "ab" gives 6 bytes.
  const std::size_t bytes = (static_cast<std::size_t>(WideLength(text)) + 1) * sizeof(WCHAR);
  *copy = static_cast<WCHAR*>(CoTaskMemAlloc(bytes));
  if (*copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*copy, text, bytes);
  return S_OK;
}

D_AM_MEDIA_TYPE* CreateMediaTypeCopy(const D_AM_MEDIA_TYPE* source) {
  auto* copy = static_cast<D_AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(D_AM_MEDIA_TYPE)));
  if (copy == nullptr) return nullptr;
  // CopyMediaType leaves nothing allocated or referenced on failure, so freeing the struct is
  // enough.
  if (FAILED(CopyMediaType(copy, source))) {
    CoTaskMemFree(copy);
    return nullptr;
  }
  return copy;
}
