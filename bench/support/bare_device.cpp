/*
 * Makes a shown pop-up window and a Direct3D 9 device on it, and tears both down. CreateBareDevice
 * makes the window and the Direct3D object first, then the device on them; ReleaseBareDevice
 * releases the device before the Direct3D object that made it, then destroys the window and resets
 * the struct.
 */
#include "support/bare_device.h"

namespace wqbench {
namespace {

// Every message gets the default handling.
LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

HWND CreateBareWindow(const char* className, int width, int height) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &BareWindowProc;
  windowClass.lpszClassName = className;
  // Registering a name a second time fails and is ignored; the class from the first registration
  // stays in use.
  RegisterClassExA(&windowClass);
  HWND window =
      CreateWindowExA(0, className, className, WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

D_IDirect3DDevice9* CreateWindowDevice(D_IDirect3D9* direct3d, HWND window, int width, int height, DWORD behaviour) {
  D_D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferFormat = D_D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D_D3DSWAPEFFECT_COPY;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  parameters.PresentationInterval = D_D3DPRESENT_INTERVAL_IMMEDIATE;
  D_IDirect3DDevice9* device = nullptr;
  // A null Direct3D object gives a null device without calling CreateDevice; adapter 0 is the
  // default one.
  if (direct3d == nullptr ||
      direct3d->CreateDevice(0, D_D3DDEVTYPE_HAL, window, behaviour, &parameters, &device) != D_D3D_OK) {
    return nullptr;
  }
  return device;
}

BareDevice CreateBareDevice(const char* className, int width, int height, DWORD behaviour) {
  // The device stays null until the window and Direct3D object exist.
  BareDevice bare{CreateBareWindow(className, width, height), Direct3DCreate9(D_D3D_SDK_VERSION), nullptr};
  bare.device = CreateWindowDevice(bare.direct3d, bare.window, width, height, behaviour);
  return bare;
}

// The pointers are null afterwards, so a second call releases no interface twice.
void ReleaseBareDevice(BareDevice* bare) {
  if (bare->device != nullptr) bare->device->Release();
  if (bare->direct3d != nullptr) bare->direct3d->Release();
  DestroyWindow(bare->window);
  *bare = BareDevice{};
}

}  // namespace wqbench
