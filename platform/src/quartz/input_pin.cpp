// The input pin: its allocator, flushing and the streaming check.
#include "quartz/input_pin.h"

#include "quartz/quartz_filter.h"

namespace wqplat {

QuartzInputPin::QuartzInputPin(QuartzFilter* filter, std::u16string name)
    : QuartzPin(filter, D_PINDIR_INPUT, std::move(name)) {}

QuartzInputPin::~QuartzInputPin() {
  if (allocator_) allocator_->Release();
}

HRESULT QuartzInputPin::QueryInterface(REFIID iid, void** object) {
  if (object && iid == D_IID_IMemInputPin) {
    *object = static_cast<D_IMemInputPin*>(this);
    AddRef();
    return S_OK;
  }
  return QuartzPin::QueryInterface(iid, object);
}

// Creates the system memory allocator on the first request, under the filter's lock, and hands out
// a new reference to that same allocator on every call.
HRESULT QuartzInputPin::GetAllocator(D_IMemAllocator** allocator) {
  if (allocator == nullptr) return E_POINTER;
  std::lock_guard hold(filter_->lock());
  if (allocator_ == nullptr) {
    const HRESULT result = CoCreateInstance(D_CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, D_IID_IMemAllocator,
                                            reinterpret_cast<void**>(&allocator_));
    if (FAILED(result)) {
      // Keeps allocator_ null after a failed creation, so the next call tries again.
      allocator_ = nullptr;
      *allocator = nullptr;
      return result;
    }
  }
  allocator_->AddRef();
  *allocator = allocator_;
  return S_OK;
}

HRESULT QuartzInputPin::NotifyAllocator(D_IMemAllocator* allocator, BOOL) {
  if (allocator == nullptr) return E_POINTER;
  std::lock_guard hold(filter_->lock());
  // Adds the reference before releasing the old one, so passing in the allocator already held does
  // not free it.
  allocator->AddRef();
  if (allocator_) allocator_->Release();
  allocator_ = allocator;
  return S_OK;
}

HRESULT QuartzInputPin::ReceiveMultiple(D_IMediaSample** samples, LONG count, LONG* processed) {
  if (samples == nullptr || processed == nullptr) return E_POINTER;
  *processed = 0;
  HRESULT result = S_OK;
  while (*processed < count && (result = Receive(samples[*processed])) == S_OK) ++*processed;
  return result;
}

HRESULT QuartzInputPin::BeginFlush() {
  flushing_ = true;
  return S_OK;
}

HRESULT QuartzInputPin::EndFlush() {
  flushing_ = false;
  return S_OK;
}

HRESULT QuartzInputPin::Inactive() {
  // Clears flushing so the next run does not begin as if flushing. Without an allocator the call
  // returns VFW_E_NO_ALLOCATOR.
  flushing_ = false;
  return allocator_ ? allocator_->Decommit() : D_VFW_E_NO_ALLOCATOR;
}

HRESULT QuartzInputPin::CheckStreaming() {
  // The stopped state takes precedence over flushing.
  if (filter_->state() == D_State_Stopped) return D_VFW_E_WRONG_STATE;
  return flushing_ ? S_FALSE : S_OK;
}

// Decommits before dropping the reference, so the next connection starts without an allocator and
// gets one from GetAllocator or NotifyAllocator.
void QuartzInputPin::BreakConnect() {
  if (allocator_) {
    allocator_->Decommit();
    allocator_->Release();
    allocator_ = nullptr;
  }
}

}  // namespace wqplat
