// The mask screen's textures on the Direct3D device: both cover the screen
// rounded up to powers of two, so that any device can make them.
#include "graphics/mask/mask_screen_device.h"

#include <cstdint>
#include <cstring>

#include "core/base/fatal_exit.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_formats.h"
#include "graphics/screen_settings.h"
#include "image/color_format.h"

namespace {

// Each texture pointer is null until that texture has been made, and ReleaseDeviceMaskObjects
// releases them in the order surface, screen texture, image texture.
struct DeviceMaskObjects {
  D_IDirect3DTexture9* imageTexture;   // the mask bytes, as alpha
  D_IDirect3DTexture9* screenTexture;  // the saved copy of the draw target
  D_IDirect3DSurface9* screenSurface;
};

DeviceMaskObjects g_device;

// Returns the smallest power of two not below `value`: 800 gives 1024, 600 gives 1024, 512 stays
// 512, and any value of 1 or less gives 1.
int NextPowerOfTwo(int value) {
  int side = 1;
  while (side < value) side *= 2;
  return side;
}

}  // namespace

void CreateDeviceMaskObjects(int width, int height) {
  D_IDirect3DDevice9* device = Device();
  const GraphicsState& g = Graphics();
  // A 16-bit screen uses the 16-bit target format; any other colour depth uses the 32-bit one.
  const D_D3DFORMAT colorFormat = g.textureFormats[Screen().colorBits == 16 ? kTexFormatTarget16 : kTexFormatTarget32];
  const D_D3DFORMAT alphaFormat = g.textureFormats[kTexFormatAlpha32];
  if (colorFormat == D_D3DFMT_UNKNOWN)
    FatalErrorFormat("マスク描画用カラーバッファで使用できるテクスチャフォーマットがありませんでした\n");
  if (alphaFormat == D_D3DFMT_UNKNOWN)
    FatalErrorFormat("マスク描画用アルファチャンネルバッファで使用できるテクスチャフォーマットがありませんでした\n");
  const int textureWidth = NextPowerOfTwo(width);
  const int textureHeight = NextPowerOfTwo(height);
  // Each texture is made only when absent, so a second call keeps the existing textures at their
  // old size and does not clear the image texture again.
  if (g_device.imageTexture == nullptr) {
    if (device->CreateTexture(textureWidth, textureHeight, 1, D_D3DUSAGE_DYNAMIC, alphaFormat, D_D3DPOOL_DEFAULT,
                              &g_device.imageTexture, nullptr) < 0)
      FatalErrorFormat("マスク用イメージテクスチャの作成に失敗しました\n");
    D_D3DLOCKED_RECT locked{};
    if (g_device.imageTexture->LockRect(0, &locked, nullptr, 0) >= 0) {
      // Only the width x height part that covers the screen is zeroed, row by row at the locked
      // pitch; the power-of-two padding is not written, and a failed lock leaves the texture as
      // made.
      const std::size_t rowBytes = static_cast<std::size_t>(width) * GetColorFormatDesc(alphaFormat)->bytesPerPixel;
      for (int y = 0; y < height; ++y)
        std::memset(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch, 0,
                    rowBytes);
      g_device.imageTexture->UnlockRect(0);
    }
  }
  if (g_device.screenTexture == nullptr) {
    if (device->CreateTexture(textureWidth, textureHeight, 1, D_D3DUSAGE_RENDERTARGET, colorFormat, D_D3DPOOL_DEFAULT,
                              &g_device.screenTexture, nullptr) < 0)
      FatalErrorFormat("マスク用スクリーンテクスチャの作成に失敗しました\n");
    // The level-0 surface is kept beside its texture so the saved draw-target copy can be
    // addressed as a surface.
    g_device.screenTexture->GetSurfaceLevel(0, &g_device.screenSurface);
  }
}

void ReleaseDeviceMaskObjects() {
  // The surface goes first, before the texture it was taken from.
  ReleaseObject(&g_device.screenSurface);
  ReleaseObject(&g_device.screenTexture);
  ReleaseObject(&g_device.imageTexture);
}
