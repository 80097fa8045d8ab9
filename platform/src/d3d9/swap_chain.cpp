// The swap chain's calls, answered by its device.
#include "d3d9/swap_chain.h"

namespace wqplat {

// The flags are not passed on; the device's Present receives the other four arguments unchanged.
HRESULT SwapChain::Present(const RECT* source, const RECT* dest, HWND override_window, const void* dirty_region,
                           DWORD /*flags*/) {
  return device_->Present(source, dest, override_window, dirty_region);
}

// The device has this one chain, so the request goes to its swap chain 0 with the index and type
// as given.
HRESULT SwapChain::GetBackBuffer(UINT index, D_D3DBACKBUFFER_TYPE type, D_IDirect3DSurface9** surface) {
  return device_->GetBackBuffer(0, index, type, surface);
}

// A null out-pointer gets D3DERR_INVALIDCALL and nothing is written; otherwise the device's
// present parameters are copied out.
HRESULT SwapChain::GetPresentParameters(D_D3DPRESENT_PARAMETERS* parameters) {
  if (!parameters) return D_D3DERR_INVALIDCALL;
  *parameters = device_->parameters();
  return D_D3D_OK;
}

}  // namespace wqplat
