// The lifetime rules shared by every object a device hands out, over the
// COM base's count: an object keeps its device alive while the program
// holds it; the device's own bindings (a texture set on a stage, a render
// target in use) keep the object but not the device, so that releasing the
// device ends everything it still has bound; an object the device owns
// (back buffer, swap chain) lives on at zero until the device goes; a
// texture's level counts on its texture.
#pragma once

#include <atomic>

#include "ole32/com_object.h"
#include "platform/d3d9.h"

namespace wqplat {

class DeviceChildCount {
 public:
  enum class Ownership { kCaller, kDevice };

  virtual ~DeviceChildCount() = default;
  DeviceChildCount(const DeviceChildCount&) = delete;
  DeviceChildCount& operator=(const DeviceChildCount&) = delete;

  ULONG AddRefCount() {
    if (container_) return container_->AddRefCount();
    const ULONG count = AddOwnReference();
    if (count == 1) device_->AddRef();
    return count;
  }
  ULONG ReleaseCount() { return container_ ? container_->ReleaseCount() : ReleaseOwnReference(); }

  // Whether the program holds the object (or its container).
  bool held() const { return container_ ? container_->held() : OwnReferences() > 0; }

  // A binding of the device's own.
  void Bind() {
    if (container_) return container_->Bind();
    ++bindings_;
  }
  void Unbind() {
    if (container_) return container_->Unbind();
    if (--bindings_ == 0) DeleteIfUnused();
  }

 protected:
  DeviceChildCount(D_IDirect3DDevice9* device, Ownership ownership, DeviceChildCount* container)
      : device_(device), ownership_(ownership), container_(container) {}

  D_IDirect3DDevice9* device() const { return device_; }
  // Whether the object keeps its device alive while the program holds it.
  bool TookDeviceReference() const { return ownership_ == Ownership::kCaller && !container_; }

  // The object's own count, kept by its COM base.
  virtual ULONG AddOwnReference() = 0;
  virtual ULONG ReleaseOwnReference() = 0;
  virtual ULONG OwnReferences() const = 0;

  // The program's last reference went: the device goes with it.
  void LastOwnReference() {
    D_IDirect3DDevice9* device = device_;
    DeleteIfUnused();
    device->Release();
  }

 private:
  void DeleteIfUnused() {
    if (ownership_ == Ownership::kCaller && OwnReferences() == 0 && bindings_ == 0) delete this;
  }

  D_IDirect3DDevice9* device_;
  Ownership ownership_;
  DeviceChildCount* container_;
  std::atomic<ULONG> bindings_{0};
};

template <class Interface>
class DeviceChild : public ComObject<Interface>, public DeviceChildCount {
 public:
  // An object for the caller starts with one reference.
  DeviceChild(D_IDirect3DDevice9* device, Ownership ownership, DeviceChildCount* container = nullptr)
      : ComObject<Interface>(0), DeviceChildCount(device, ownership, container) {
    if (TookDeviceReference()) AddRefCount();
  }
  // Only a derived constructor that threw ends an object whose caller still
  // holds it: the device reference taken above goes back.
  ~DeviceChild() override {
    if (TookDeviceReference() && OwnReferences() > 0) device()->Release();
  }

  ULONG AddRef() override { return AddRefCount(); }
  ULONG Release() override { return ReleaseCount(); }

 protected:
  ULONG AddOwnReference() override { return ComObject<Interface>::AddRef(); }
  ULONG ReleaseOwnReference() override { return ComObject<Interface>::Release(); }
  ULONG OwnReferences() const override { return this->references(); }
  void LastRelease() override { LastOwnReference(); }
};

// Moves a binding of the device's from one object to another (either null).
template <class Object>
void Rebind(Object*& slot, Object* value) {
  if (value) value->Bind();
  if (slot) slot->Unbind();
  slot = value;
}

// A resource (surface, texture, buffer) also tells the device it belongs to.
template <class Interface>
class DeviceResource : public DeviceChild<Interface> {
 public:
  using DeviceChild<Interface>::DeviceChild;

  HRESULT GetDevice(D_IDirect3DDevice9** device) override {
    if (!device) return D_D3DERR_INVALIDCALL;
    this->device()->AddRef();
    *device = this->device();
    return D_D3D_OK;
  }
};

}  // namespace wqplat
