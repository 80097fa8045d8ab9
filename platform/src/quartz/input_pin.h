// The input pin of the layer's own filters.
#pragma once

#include <atomic>

#include "quartz/quartz_pin.h"

namespace wqplat {

// An input pin that receives samples: the allocator is the system's memory
// allocator unless the upstream pin brings its own.
class QuartzInputPin : public QuartzPin, public D_IMemInputPin {
 public:
  QuartzInputPin(QuartzFilter* filter, std::u16string name);
  ~QuartzInputPin() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return QuartzPin::AddRef(); }
  ULONG Release() override { return QuartzPin::Release(); }

  HRESULT GetAllocator(D_IMemAllocator** allocator) override;
  HRESULT NotifyAllocator(D_IMemAllocator* allocator, BOOL read_only) override;
  HRESULT GetAllocatorRequirements(D_ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  HRESULT ReceiveMultiple(D_IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT ReceiveCanBlock() override { return S_OK; }

  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT Inactive() override;

 protected:
  // S_OK while samples may be received: VFW_E_WRONG_STATE when stopped,
  // S_FALSE while flushing.
  HRESULT CheckStreaming();
  void BreakConnect() override;
  bool flushing() const { return flushing_; }

 private:
  D_IMemAllocator* allocator_ = nullptr;
  std::atomic<bool> flushing_{false};
};

}  // namespace wqplat
