// The output pin: the allocator agreed at connection, and delivery
// downstream.
#include "quartz/output_pin.h"

namespace wqplat {

QuartzOutputPin::QuartzOutputPin(QuartzFilter* filter, std::u16string name)
    : QuartzPin(filter, D_PINDIR_OUTPUT, std::move(name)) {}

QuartzOutputPin::~QuartzOutputPin() { BreakConnect(); }

// The properties arrive by value, so DecideBufferSize changes only this copy and the caller's
// receiver requirements stay intact for a second allocator. An allocator that grants smaller
// buffers than were decided is refused with E_FAIL. Only an accepted allocator is passed to the
// receiver, with FALSE for writable samples.
HRESULT QuartzOutputPin::TryAllocator(D_IMemAllocator* allocator, D_ALLOCATOR_PROPERTIES properties) {
  DecideBufferSize(&properties);
  D_ALLOCATOR_PROPERTIES actual{};
  HRESULT result = allocator->SetProperties(&properties, &actual);
  if (SUCCEEDED(result) && actual.cbBuffer < properties.cbBuffer) result = E_FAIL;
  if (SUCCEEDED(result)) result = input_->NotifyAllocator(allocator, FALSE);
  return result;
}

HRESULT QuartzOutputPin::CompleteConnect(D_IPin* peer) {
  if (FAILED(peer->QueryInterface(D_IID_IMemInputPin, reinterpret_cast<void**>(&input_)))) {
    input_ = nullptr;
    return E_NOINTERFACE;
  }
  D_ALLOCATOR_PROPERTIES wanted{};
  input_->GetAllocatorRequirements(&wanted);
  // A receiver that states no alignment gets 1, so the properties sent on never carry a zero
  // alignment.
  if (wanted.cbAlign == 0) wanted.cbAlign = 1;
  D_IMemAllocator* allocator = nullptr;
  if (SUCCEEDED(input_->GetAllocator(&allocator)) && allocator) {
    if (SUCCEEDED(TryAllocator(allocator, wanted))) {
      allocator_ = allocator;
      return S_OK;
    }
    // The receiver's own allocator was refused. The pointer is cleared so that CoCreateInstance
    // writes into null and the failure path below never releases this reference a second time.
    allocator->Release();
    allocator = nullptr;
  }
  HRESULT result = CoCreateInstance(D_CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, D_IID_IMemAllocator,
                                    reinterpret_cast<void**>(&allocator));
  if (SUCCEEDED(result)) result = TryAllocator(allocator, wanted);
  if (FAILED(result)) {
    if (allocator) allocator->Release();
    // Releases input_, so a failed connection keeps no reference to the peer.
    BreakConnect();
    return result;
  }
  allocator_ = allocator;
  return S_OK;
}

// Both pointers are cleared, so a later call, such as the one from the destructor after a
// disconnect, does nothing.
void QuartzOutputPin::BreakConnect() {
  if (allocator_) {
    allocator_->Decommit();
    allocator_->Release();
    allocator_ = nullptr;
  }
  if (input_) input_->Release();
  input_ = nullptr;
}

// The allocator must be committed here before GetDeliveryBuffer can hand out samples; an
// unconnected pin has no allocator and gets D_VFW_E_NO_ALLOCATOR.
HRESULT QuartzOutputPin::Active() { return allocator_ ? allocator_->Commit() : D_VFW_E_NO_ALLOCATOR; }
HRESULT QuartzOutputPin::Inactive() { return allocator_ ? allocator_->Decommit() : D_VFW_E_NO_ALLOCATOR; }

HRESULT QuartzOutputPin::GetDeliveryBuffer(D_IMediaSample** sample) {
  if (allocator_ == nullptr) return E_NOINTERFACE;
  return allocator_->GetBuffer(sample, nullptr, nullptr, 0);
}

// Returns the receiver's own result, so S_FALSE passes through; DeliverPcm stops on anything but
// S_OK.
HRESULT QuartzOutputPin::Deliver(D_IMediaSample* sample) {
  return input_ ? input_->Receive(sample) : D_VFW_E_NOT_CONNECTED;
}

// Stream and flush notices go to the peer's IPin, not through the IMemInputPin that carries
// samples.
HRESULT QuartzOutputPin::DeliverEndOfStream() { return peer() ? peer()->EndOfStream() : D_VFW_E_NOT_CONNECTED; }
HRESULT QuartzOutputPin::DeliverBeginFlush() { return peer() ? peer()->BeginFlush() : D_VFW_E_NOT_CONNECTED; }
HRESULT QuartzOutputPin::DeliverEndFlush() { return peer() ? peer()->EndFlush() : D_VFW_E_NOT_CONNECTED; }
HRESULT QuartzOutputPin::DeliverNewSegment(D_REFERENCE_TIME start, D_REFERENCE_TIME stop, double rate) {
  return peer() ? peer()->NewSegment(start, stop, rate) : D_VFW_E_NOT_CONNECTED;
}

}  // namespace wqplat
