// Helpers on filters and pins for the graph manager.
#include "quartz/graph_pins.h"

namespace wqplat {

// Takes every pin the enumerator yields and keeps the reference Next hands out with each one. A
// null filter or a failed enumeration leaves the list empty.
PinList::PinList(D_IBaseFilter* filter) {
  D_IEnumPins* enumerator = nullptr;
  if (filter == nullptr || FAILED(filter->EnumPins(&enumerator)) || enumerator == nullptr) return;
  D_IPin* pin = nullptr;
  while (enumerator->Next(1, &pin, nullptr) == S_OK) pins_.push_back(pin);
  enumerator->Release();
}

PinList::~PinList() {
  // Drops the references the constructor took, so pins read from pins() are usable only while the
  // list lives.
  for (D_IPin* pin : pins_) pin->Release();
}

D_PIN_DIRECTION PinDirection(D_IPin* pin) {
  // If QueryDirection fails, the pin is reported as an input.
  D_PIN_DIRECTION direction = D_PINDIR_INPUT;
  pin->QueryDirection(&direction);
  return direction;
}

bool PinIsConnected(D_IPin* pin) {
  D_IPin* peer = nullptr;
  if (FAILED(pin->ConnectedTo(&peer)) || peer == nullptr) return false;
  peer->Release();
  return true;
}

D_IBaseFilter* PinOwner(D_IPin* pin) {
  D_PIN_INFO info{};
  if (FAILED(pin->QueryPinInfo(&info)) || info.pFilter == nullptr) return nullptr;
  // Drops the reference QueryPinInfo added, so the caller gets the owner without a reference of
  // its own.
  info.pFilter->Release();
  return info.pFilter;
}

bool IsRendererFilter(D_IBaseFilter* filter) {
  D_IAMFilterMiscFlags* flags = nullptr;
  if (SUCCEEDED(filter->QueryInterface(D_IID_IAMFilterMiscFlags, reinterpret_cast<void**>(&flags)))) {
    const bool renderer = (flags->GetMiscFlags() & D_AM_FILTER_MISC_FLAGS_IS_RENDERER) != 0;
    flags->Release();
    if (renderer) return true;
  }
  // Without the renderer flag, a filter counts as a renderer when it has at least one pin and no
  // output pin. A filter with no pins gives false.
  bool inputs = false;
  PinList list(filter);
  for (D_IPin* pin : list.pins()) {
    if (PinDirection(pin) == D_PINDIR_OUTPUT) return false;
    inputs = true;
  }
  return inputs;
}

}  // namespace wqplat
