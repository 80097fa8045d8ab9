// For tests of devices without the blend operations (reverse subtraction
// among them), which the framework then emulates.
#pragma once

#include "platform/control/control.h"
#include "platform/d3d9.h"

namespace wqtest {

// Devices report the blend operations, or not, from now on;
// WqControlSetD3d9Caps(nullptr) goes back to the device's own caps.
inline void SetBlendOperationCaps(bool available) {
  D_IDirect3D9* direct3d = Direct3DCreate9(D_D3D_SDK_VERSION);
  D_D3DCAPS9 caps{};
  direct3d->GetDeviceCaps(D_D3DADAPTER_DEFAULT, D_D3DDEVTYPE_HAL, &caps);
  direct3d->Release();
  if (!available) caps.PrimitiveMiscCaps &= ~D_D3DPMISCCAPS_BLENDOP;
  WqControlSetD3d9Caps(&caps);
}

}  // namespace wqtest
