// The one reference count and QueryInterface of the layer's COM objects:
// an atomic count, by default starting at one and deleting the object at
// zero; an object with other lifetime rules changes what the last Release
// does rather than counting again.
#pragma once

#include <atomic>
#include <memory>

#include "platform/ole32.h"

namespace wqplat {

// QueryInterface's answer for `face`, which stands for IUnknown and the
// interfaces `kIids`; the reference goes through `face`, so an object that
// forwards its count to another answers with the same helper.
template <const IID&... kIids, class Interface>
HRESULT QueryInterfaceOf(Interface* face, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (!IsEqualGUID(iid, IID_IUnknown) && !(IsEqualGUID(iid, kIids) || ...)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  face->AddRef();
  *object = face;
  return S_OK;
}

template <class Interface, const IID&... kIids>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<kIids...>(static_cast<Interface*>(this), iid, object);
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) LastRelease();
    return left;
  }

  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 protected:
  explicit ComObject(ULONG references = 1) : references_(references) {}
  virtual ~ComObject() = default;

  // What the count reaching zero does.
  virtual void LastRelease() { delete this; }

  ULONG references() const { return references_; }
  // For an object that lives on at zero and is handed out again, or that
  // must not reach zero twice while it ends.
  void SetReferences(ULONG references) { references_ = references; }

 private:
  std::atomic<ULONG> references_;
};

// Holds one reference to an object being made, so that a step that fails
// or throws before it is handed out gives the object back.
struct ComRelease {
  template <class Object>
  void operator()(Object* object) const {
    object->Release();
  }
};
template <class Object>
using HeldReference = std::unique_ptr<Object, ComRelease>;

}  // namespace wqplat
