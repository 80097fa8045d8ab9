// The in-place transform: both pins share one allocator where they can, so
// a sample passes through without a copy.
#include <algorithm>
#include <cstring>

#include "media/filters/allocator.h"
#include "media/filters/transform_filter.h"

// ---- Input pin --------------------------------------------------------------------

D_CTransInPlaceInputPin::D_CTransInPlaceInputPin(const char* objectName, D_CTransInPlaceFilter* filter, HRESULT* result,
                                                 LPCWSTR pinName)
    : D_CTransformInputPin(objectName, filter, result, pinName), inPlace_(filter) {}

// With the output connected, upstream is handed the downstream pin's allocator, so upstream fills
// buffers that can go downstream without a copy. The output pin records the same allocator.
// Unconnected, the ordinary input allocator is used.
HRESULT D_CTransInPlaceInputPin::GetAllocator(D_IMemAllocator** allocator) {
  D_CAutoLock lock(lock_);
  if (allocator == nullptr) return E_POINTER;
  D_CTransformOutputPin* output = inPlace_->OutputPin();
  if (output->IsConnected()) {
    const HRESULT result = output->InputPin()->GetAllocator(allocator);
    if (SUCCEEDED(result)) output->SetAllocator(*allocator);
    return result;
  }
  return D_CTransformInputPin::GetAllocator(allocator);
}

// The lock is taken before the null check. upstreamReadOnly_ is recorded even when the call later
// fails.
HRESULT D_CTransInPlaceInputPin::NotifyAllocator(D_IMemAllocator* allocator, BOOL readOnly) {
  D_CAutoLock lock(lock_);
  if (allocator == nullptr) return E_POINTER;
  upstreamReadOnly_ = readOnly;
  D_CTransformOutputPin* output = inPlace_->OutputPin();
  // Nothing downstream to arrange yet: just accept the upstream allocator.
  if (!output->IsConnected()) return D_CBaseInputPin::NotifyAllocator(allocator, readOnly);
  HRESULT result = S_OK;
  // Sharing is allowed when the buffers are writable or the filter leaves data unchanged. Example:
  // readOnly TRUE with ModifiesData() false still shares; readOnly TRUE with ModifiesData() true
  // takes the branch below.
  if (!readOnly || !inPlace_->ModifiesData()) {
    result = output->InputPin()->NotifyAllocator(allocator, readOnly);
    if (FAILED(result)) return result;
    output->SetAllocator(allocator);
  } else {
    // The data may not be changed where they lie: the output gets buffers
    // of its own with the same properties.
    D_IMemAllocator* own = nullptr;
    // Downstream's own allocator is preferred; a new memory allocator is the fallback.
    result = output->InputPin()->GetAllocator(&own);
    if (FAILED(result)) result = CreateMemoryAllocator(&own);
    if (FAILED(result)) return result;
    // Downstream offering the very read-only allocator upstream uses would put the filter's writes
    // into those buffers, so the connection is refused.
    if (own == allocator) {
      own->Release();
      return E_FAIL;
    }
    D_ALLOCATOR_PROPERTIES requested{};
    D_ALLOCATOR_PROPERTIES actual{};
    // The output allocator must match upstream's properties at least. Example: upstream asks 4
    // buffers of 8192; if only 3 are granted, the call fails with E_FAIL.
    result = allocator->GetProperties(&requested);
    if (SUCCEEDED(result)) result = own->SetProperties(&requested, &actual);
    if (SUCCEEDED(result) && (actual.cBuffers < requested.cBuffers || actual.cbBuffer < requested.cbBuffer ||
                              actual.cbAlign < requested.cbAlign))
      result = E_FAIL;
    // Downstream is told FALSE because these buffers belong to the output side and may be written.
    // The local reference is dropped on both success and failure.
    if (SUCCEEDED(result)) result = output->InputPin()->NotifyAllocator(own, FALSE);
    if (SUCCEEDED(result)) output->SetAllocator(own);
    own->Release();
    if (FAILED(result)) return result;
  }
  // Only after downstream is settled is the upstream allocator recorded on this pin; a failure
  // above leaves it unrecorded.
  return D_CBaseInputPin::NotifyAllocator(allocator, readOnly);
}

// In place means the type passes unchanged, so the types offered upstream are those the downstream
// peer offers. With nothing downstream, D_VFW_E_NOT_CONNECTED is returned.
HRESULT D_CTransInPlaceInputPin::EnumMediaTypes(D_IEnumMediaTypes** types) {
  D_CTransformOutputPin* output = inPlace_->OutputPin();
  if (output == nullptr || !output->IsConnected()) return D_VFW_E_NOT_CONNECTED;
  return output->GetConnected()->EnumMediaTypes(types);
}

// The filter's own test must give exactly S_OK, so S_FALSE also refuses. Because the type goes out
// unchanged, a connected downstream peer must accept it as well.
HRESULT D_CTransInPlaceInputPin::CheckMediaType(const D_CMediaType* type) {
  const HRESULT result = inPlace_->CheckInputType(type);
  if (result != S_OK) return result;
  D_CTransformOutputPin* output = inPlace_->OutputPin();
  if (output != nullptr && output->IsConnected()) return output->GetConnected()->QueryAccept(type);
  return S_OK;
}

// Upstream is given downstream's allocator requirements; E_NOTIMPL while the output is
// unconnected.
HRESULT D_CTransInPlaceInputPin::GetAllocatorRequirements(D_ALLOCATOR_PROPERTIES* properties) {
  D_CTransformOutputPin* output = inPlace_->OutputPin();
  if (output == nullptr || !output->IsConnected()) return E_NOTIMPL;
  return output->InputPin()->GetAllocatorRequirements(properties);
}

// Calls D_CBaseInputPin directly, bypassing D_CTransformInputPin::CompleteConnect, which would
// itself call the filter's CompleteConnect. The filter step thus runs once, after the base step
// succeeds.
HRESULT D_CTransInPlaceInputPin::CompleteConnect(D_IPin* pin) {
  const HRESULT result = D_CBaseInputPin::CompleteConnect(pin);
  if (FAILED(result)) return result;
  return inPlace_->CompleteConnect(D_PINDIR_INPUT, pin);
}

// ---- Output pin -------------------------------------------------------------------

D_CTransInPlaceOutputPin::D_CTransInPlaceOutputPin(const char* objectName, D_CTransInPlaceFilter* filter,
                                                   HRESULT* result, LPCWSTR pinName)
    : D_CTransformOutputPin(objectName, filter, result, pinName), inPlace_(filter) {}

// Mirror of the input pin: downstream is offered the types of the upstream peer.
HRESULT D_CTransInPlaceOutputPin::EnumMediaTypes(D_IEnumMediaTypes** types) {
  D_CTransformInputPin* input = inPlace_->InputPin();
  if (input == nullptr || !input->IsConnected()) return D_VFW_E_NOT_CONNECTED;
  return input->GetConnected()->EnumMediaTypes(types);
}

// While running or paused with separate allocators, only the current type is accepted. Otherwise
// the type must pass the filter's input test and the upstream peer's QueryAccept, since the same
// type flows on both pins.
HRESULT D_CTransInPlaceOutputPin::CheckMediaType(const D_CMediaType* type) {
  if (inPlace_->UsingDifferentAllocators() && !inPlace_->IsStopped())
    return *type == CurrentMediaType() ? S_OK : D_VFW_E_TYPE_NOT_ACCEPTED;
  const HRESULT result = inPlace_->CheckInputType(type);
  if (result != S_OK) return result;
  D_CTransformInputPin* input = inPlace_->InputPin();
  if (input != nullptr && input->IsConnected()) return input->GetConnected()->QueryAccept(type);
  return S_OK;
}

HRESULT D_CTransInPlaceOutputPin::CompleteConnect(D_IPin* pin) {
  const HRESULT result = D_CBaseOutputPin::CompleteConnect(pin);
  if (FAILED(result)) return result;
  // Base step first, then the filter may reconnect the other pin.
  return inPlace_->CompleteConnect(D_PINDIR_OUTPUT, pin);
}

// ---- Filter -----------------------------------------------------------------------

D_CTransInPlaceFilter::D_CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT*,
                                             bool modifiesData)
    : D_CTransformFilter(name, outer, clsid), modifiesData_(modifiesData ? 1 : 0) {}

// If the output pin cannot be made, the input pin is deleted too, so the filter never holds only
// one of the pair.
void D_CTransInPlaceFilter::MakePins() {
  HRESULT result = S_OK;
  input_ = new D_CTransInPlaceInputPin("TransInPlace input pin", this, &result, u"Input");
  if (input_ == nullptr) return;
  output_ = new D_CTransInPlaceOutputPin("TransInPlace output pin", this, &result, u"Output");
  if (output_ == nullptr) {
    delete input_;
    input_ = nullptr;
  }
}

// True when the allocator upstream delivers in differs from the output's, which makes Receive copy
// every media sample.
bool D_CTransInPlaceFilter::UsingDifferentAllocators() const {
  return InPlaceInput()->PeekAllocator() != output_->Allocator();
}

// Reconnecting goes through the graph, so a filter outside one refuses. Connecting the output
// while the input is connected always reconnects the input with the output's type. Connecting the
// input reconnects the output only when the two types differ.
HRESULT D_CTransInPlaceFilter::CompleteConnect(D_PIN_DIRECTION direction, D_IPin*) {
  if (graph_ == nullptr) return D_VFW_E_NOT_IN_GRAPH;
  if (direction == D_PINDIR_OUTPUT) {
    if (input_->IsConnected()) return ReconnectPin(input_, &output_->CurrentMediaType());
    return S_OK;
  }
  if (output_->IsConnected() && input_->CurrentMediaType() != output_->CurrentMediaType())
    return ReconnectPin(output_, &input_->CurrentMediaType());
  return S_OK;
}

// Starts from a request with at least one buffer, taking upstream's properties when there are any,
// so output buffers can hold what arrives. Example: upstream reporting 0 buffers of 0 bytes
// becomes 1 buffer of 1 byte. An allocator granting less than asked fails with E_FAIL.
HRESULT D_CTransInPlaceFilter::DecideBufferSize(D_IMemAllocator* allocator, D_ALLOCATOR_PROPERTIES*) {
  D_ALLOCATOR_PROPERTIES requested{1, 1, 0, 0};
  if (input_->IsConnected()) {
    D_IMemAllocator* upstream = InPlaceInput()->PeekAllocator();
    if (upstream != nullptr) {
      const HRESULT result = upstream->GetProperties(&requested);
      if (FAILED(result)) return result;
    }
  }
  requested.cBuffers = std::max<LONG>(requested.cBuffers, 1);
  requested.cbBuffer = std::max<LONG>(requested.cbBuffer, 1);
  D_ALLOCATOR_PROPERTIES actual{};
  const HRESULT result = allocator->SetProperties(&requested, &actual);
  if (FAILED(result)) return result;
  if (actual.cBuffers < requested.cBuffers || actual.cbBuffer < requested.cbBuffer ||
      actual.cbAlign < requested.cbAlign)
    return E_FAIL;
  return S_OK;
}

// Makes a writable copy for when the allocators differ. The buffer is requested with the source's
// times and the previous-frame-skipped flag. Returns nullptr on any failure; otherwise the caller
// owns one reference.
D_IMediaSample* D_CTransInPlaceFilter::Copy(D_IMediaSample* source) {
  D_REFERENCE_TIME start = 0;
  D_REFERENCE_TIME stop = 0;
  const bool timed = source->GetTime(&start, &stop) == S_OK;
  D_IMediaSample* copy = nullptr;
  HRESULT result = output_->GetDeliveryBuffer(&copy, timed ? &start : nullptr, timed ? &stop : nullptr,
                                              sampleSkipped_ ? D_AM_GBF_PREVFRAMESKIPPED : 0);
  if (FAILED(result)) return nullptr;
  D_IMediaSample2* copy2 = nullptr;
  // With IMediaSample2, all input sample properties up through pMediaType are set in one call.
  // Otherwise the times, flags and media type are copied one by one.
  if (SUCCEEDED(copy->QueryInterface(D_IID_IMediaSample2, reinterpret_cast<void**>(&copy2)))) {
    D_AM_SAMPLE2_PROPERTIES properties = input_->SampleProperties();
    properties.cbData = D_SAMPLE_PROPERTIES_THROUGH(pMediaType);
    result = copy2->SetProperties(properties.cbData, reinterpret_cast<const BYTE*>(&properties));
    copy2->Release();
    if (FAILED(result)) {
      copy->Release();
      return nullptr;
    }
  } else {
    if (timed) copy->SetTime(&start, &stop);
    if (source->IsSyncPoint() == S_OK) copy->SetSyncPoint(TRUE);
    if (source->IsDiscontinuity() == S_OK || sampleSkipped_) copy->SetDiscontinuity(TRUE);
    if (source->IsPreroll() == S_OK) copy->SetPreroll(TRUE);
    D_AM_MEDIA_TYPE* type = nullptr;
    if (source->GetMediaType(&type) == S_OK) {
      copy->SetMediaType(type);
      DeleteMediaType(type);
    }
  }
  LONGLONG mediaStart = 0;
  LONGLONG mediaEnd = 0;
  // The media time is copied on both paths.
  if (source->GetMediaTime(&mediaStart, &mediaEnd) == S_OK) copy->SetMediaTime(&mediaStart, &mediaEnd);
  // A destination smaller than the source keeps what fits.
  const LONG length = std::min(source->GetActualDataLength(), copy->GetSize());
  copy->SetActualDataLength(length);
  BYTE* from = nullptr;
  BYTE* to = nullptr;
  source->GetPointer(&from);
  copy->GetPointer(&to);
  if (length > 0) std::memcpy(to, from, static_cast<std::size_t>(length));
  return copy;
}

// Samples of another stream skip the transform and go downstream unchanged. They are dropped with
// S_OK when the output is unconnected.
HRESULT D_CTransInPlaceFilter::Receive(D_IMediaSample* sample) {
  if (sample == nullptr) return E_POINTER;
  if (input_->SampleProperties().dwStreamId != kMediaStreamId)
    return output_->IsConnected() ? output_->Deliver(sample) : S_OK;
  D_IMediaSample* copy = nullptr;
  // Transform runs on the sample that will be delivered: a copy when allocators differ, else the
  // incoming sample itself. A failed copy becomes E_UNEXPECTED.
  if (UsingDifferentAllocators()) {
    copy = Copy(sample);
    if (copy == nullptr) return E_UNEXPECTED;
  }
  D_IMediaSample* passed = copy != nullptr ? copy : sample;
  HRESULT result = Transform(passed);
  if (SUCCEEDED(result)) {
    // Only a plain S_OK passes the sample on; another success keeps it back.
    if (result == S_OK) result = output_->Deliver(passed);
  }
  // Only the copy is released; the incoming sample's reference belongs to the caller.
  if (copy != nullptr) copy->Release();
  return result;
}
