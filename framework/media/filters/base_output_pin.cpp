// The output pin: allocator decision and delivery downstream.
#include "media/filters/base_pin.h"

D_CBaseOutputPin::D_CBaseOutputPin(const char* objectName, D_CBaseFilter* filter, CRITICAL_SECTION* lock,
                                   HRESULT* result, LPCWSTR pinName)
    : D_CBasePin(objectName, filter, lock, result, pinName, D_PINDIR_OUTPUT) {}

// The new allocator is referenced before the old one is released, so setting the current one again
// keeps it alive; null drops it.
void D_CBaseOutputPin::SetAllocator(D_IMemAllocator* allocator) {
  if (allocator != nullptr) allocator->AddRef();
  if (allocator_ != nullptr) allocator_->Release();
  allocator_ = allocator;
}

// The peer's IMemInputPin is kept with a reference for DecideAllocator and Deliver. A peer without
// it fails the connect check and leaves inputPin_ null.
HRESULT D_CBaseOutputPin::CheckConnect(D_IPin* pin) {
  HRESULT result = D_CBasePin::CheckConnect(pin);
  if (FAILED(result)) return result;
  result = pin->QueryInterface(D_IID_IMemInputPin, reinterpret_cast<void**>(&inputPin_));
  if (FAILED(result)) inputPin_ = nullptr;
  return result;
}

// This relies on CheckConnect having stored inputPin_ earlier in the same connection.
HRESULT D_CBaseOutputPin::CompleteConnect(D_IPin*) { return DecideAllocator(inputPin_, &allocator_); }

HRESULT D_CBaseOutputPin::BreakConnect() {
  if (allocator_ != nullptr) {
    const HRESULT result = allocator_->Decommit();
    if (FAILED(result)) return result;
    allocator_->Release();
    allocator_ = nullptr;
  }
  if (inputPin_ != nullptr) {
    inputPin_->Release();
    inputPin_ = nullptr;
  }
  return S_OK;
}

HRESULT D_CBaseOutputPin::Active() {
  if (allocator_ == nullptr) return D_VFW_E_NO_ALLOCATOR;
  return allocator_->Commit();
}

HRESULT D_CBaseOutputPin::Inactive() {
  runTimeError_ = 0;
  if (allocator_ == nullptr) return D_VFW_E_NO_ALLOCATOR;
  return allocator_->Decommit();
}

// An alignment of 0 in the input pin's requirements is raised to 1 before the buffers are sized.
HRESULT D_CBaseOutputPin::DecideAllocator(D_IMemInputPin* pin, D_IMemAllocator** allocator) {
  *allocator = nullptr;
  D_ALLOCATOR_PROPERTIES properties{};
  pin->GetAllocatorRequirements(&properties);
  if (properties.cbAlign == 0) properties.cbAlign = 1;
  // The input pin's own allocator first, else one of this pin's making.
  const auto settle = [&](HRESULT result) {
    // Sizing and notifying run only after the allocator was obtained, and a failure at any step
    // releases it, so *allocator is null whenever settle fails.
    if (SUCCEEDED(result)) result = DecideBufferSize(*allocator, &properties);
    if (SUCCEEDED(result)) result = pin->NotifyAllocator(*allocator, FALSE);
    if (FAILED(result) && *allocator != nullptr) {
      (*allocator)->Release();
      *allocator = nullptr;
    }
    return result;
  };
  // The failure from the input pin's allocator is discarded, and the pin's own allocator is tried
  // next.
  if (SUCCEEDED(settle(pin->GetAllocator(allocator)))) return S_OK;
  const HRESULT result = settle(InitAllocator(allocator));
  // Any success code from settle, such as S_FALSE, is returned as S_OK.
  return FAILED(result) ? result : S_OK;
}

HRESULT D_CBaseOutputPin::InitAllocator(D_IMemAllocator** allocator) { return CreateMemoryAllocator(allocator); }

// Before an allocator has been decided, this returns E_NOINTERFACE and asks for no buffer.
HRESULT D_CBaseOutputPin::GetDeliveryBuffer(D_IMediaSample** sample, D_REFERENCE_TIME* start, D_REFERENCE_TIME* stop,
                                            DWORD flags) {
  if (allocator_ == nullptr) return E_NOINTERFACE;
  return allocator_->GetBuffer(sample, start, stop, flags);
}

// Samples go through the peer's IMemInputPin that CheckConnect kept, while the end-of-stream,
// flush and segment calls below go through the connected IPin.
HRESULT D_CBaseOutputPin::Deliver(D_IMediaSample* sample) {
  if (inputPin_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  return inputPin_->Receive(sample);
}

HRESULT D_CBaseOutputPin::DeliverEndOfStream() {
  if (connected_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  return connected_->EndOfStream();
}

HRESULT D_CBaseOutputPin::DeliverBeginFlush() {
  if (connected_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  return connected_->BeginFlush();
}

HRESULT D_CBaseOutputPin::DeliverEndFlush() {
  if (connected_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  return connected_->EndFlush();
}

HRESULT D_CBaseOutputPin::DeliverNewSegment(D_REFERENCE_TIME start, D_REFERENCE_TIME stop, double rate) {
  if (connected_ == nullptr) return D_VFW_E_NOT_CONNECTED;
  return connected_->NewSegment(start, stop, rate);
}
