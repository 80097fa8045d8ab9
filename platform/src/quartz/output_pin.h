// The output pin of the layer's own filters.
#pragma once

#include "quartz/quartz_pin.h"

namespace wqplat {

// An output pin that delivers samples through the connected pin's
// IMemInputPin, from an allocator agreed at connection.
class QuartzOutputPin : public QuartzPin {
 public:
  QuartzOutputPin(QuartzFilter* filter, std::u16string name);
  ~QuartzOutputPin() override;

  HRESULT Active() override;
  HRESULT Inactive() override;

  HRESULT GetDeliveryBuffer(D_IMediaSample** sample);
  HRESULT Deliver(D_IMediaSample* sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(D_REFERENCE_TIME start, D_REFERENCE_TIME stop, double rate);

 protected:
  // The buffers this pin needs, given the receiver's requirements.
  virtual void DecideBufferSize(D_ALLOCATOR_PROPERTIES* properties) = 0;
  HRESULT CompleteConnect(D_IPin* peer) override;
  void BreakConnect() override;

 private:
  HRESULT TryAllocator(D_IMemAllocator* allocator, D_ALLOCATOR_PROPERTIES properties);

  D_IMemInputPin* input_ = nullptr;
  D_IMemAllocator* allocator_ = nullptr;
};

}  // namespace wqplat
