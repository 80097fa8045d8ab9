// LockRect's rectangles: every pool refuses the ones that reach outside
// the surface, are empty or inverted, or start at negative coordinates,
// and locks the valid ones where they lie; render-target textures refuse
// every lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "d3d9_test_support.h"

namespace {

using wqtest::D3d9DeviceTest;

constexpr int kSide = 16;

struct RectCase {
  RECT rect;
  bool accepted;
};

const RectCase kRects[] = {
    {{1, 2, 5, 6}, true},
    {{0, 0, kSide, kSide}, true},
    {{kSide - 1, kSide - 1, kSide, kSide}, true},
    {{0, 0, kSide + 1, 4}, false},      // past the right edge
    {{0, 12, 4, kSide + 1}, false},     // past the bottom edge
    {{kSide, 0, kSide + 4, 4}, false},  // wholly to the right
    {{-1, 0, 4, 4}, false},             // negative left
    {{0, -1, 4, 4}, false},             // negative top
    {{-8, -8, -4, -4}, false},          // wholly before the surface
    {{4, 4, 4, 8}, false},              // no width
    {{4, 4, 8, 4}, false},              // no height
    {{8, 4, 4, 8}, false},              // left after right
    {{4, 8, 8, 4}, false},              // top below bottom
};

// Locks `rect` of a surface whose whole lock starts at `whole`, checking
// the result and, when locked, where the lock points.
void CheckLocks(const char* pool, const std::function<HRESULT(D_D3DLOCKED_RECT*, const RECT*)>& lock,
                const std::function<HRESULT()>& unlock) {
  D_D3DLOCKED_RECT whole{};
  ASSERT_EQ(lock(&whole, nullptr), D_D3D_OK) << pool;
  ASSERT_EQ(unlock(), D_D3D_OK);
  for (const RectCase& c : kRects) {
    const RECT& r = c.rect;
    D_D3DLOCKED_RECT locked{};
    HRESULT result = lock(&locked, &r);
    EXPECT_EQ(result, c.accepted ? D_D3D_OK : D_D3DERR_INVALIDCALL)
        << pool << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    if (result != D_D3D_OK) continue;
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits) - static_cast<std::uint8_t*>(whole.pBits),
              r.top * whole.Pitch + r.left * 4);
    EXPECT_EQ(unlock(), D_D3D_OK);
  }
}

TEST_F(D3d9DeviceTest, LockRectRefusesInvalidRectanglesInEveryPool) {
  for (D_D3DPOOL pool : {D_D3DPOOL_DEFAULT, D_D3DPOOL_SYSTEMMEM, D_D3DPOOL_SCRATCH}) {
    D_IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(kSide, kSide, D_D3DFMT_A8R8G8B8, pool, &surface, nullptr), D_D3D_OK);
    CheckLocks(
        pool == D_D3DPOOL_DEFAULT     ? "default"
        : pool == D_D3DPOOL_SYSTEMMEM ? "system memory"
                                      : "scratch",
        [&](D_D3DLOCKED_RECT* locked, const RECT* rect) { return surface->LockRect(locked, rect, 0); },
        [&] { return surface->UnlockRect(); });
    surface->Release();
  }
  D_IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(kSide, kSide, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, &texture, nullptr),
            D_D3D_OK);
  CheckLocks(
      "managed", [&](D_D3DLOCKED_RECT* locked, const RECT* rect) { return texture->LockRect(0, locked, rect, 0); },
      [&] { return texture->UnlockRect(0); });
  texture->Release();
  D_IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(
      device_->CreateRenderTarget(kSide, kSide, D_D3DFMT_A8R8G8B8, D_D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr),
      D_D3D_OK);
  CheckLocks(
      "lockable render target",
      [&](D_D3DLOCKED_RECT* locked, const RECT* rect) { return target->LockRect(locked, rect, D_D3DLOCK_READONLY); },
      [&] { return target->UnlockRect(); });
  target->Release();
}

// Compressed surfaces in the default pool lock whole 4 x 4 blocks: each
// edge falls between blocks or on the surface's own edge. The system-memory
// and managed pools take a rectangle that cuts blocks too, and point at the
// block holding its corner.
TEST_F(D3d9DeviceTest, CompressedLocksKeepToWholeBlocksOnlyInTheDefaultPool) {
  struct BlockCase {
    RECT rect;
    bool aligned;
  };
  const BlockCase cases[] = {
      {{0, 0, 14, 10}, true}, {{4, 4, 8, 8}, true},  {{8, 8, 14, 10}, true},
      {{12, 0, 14, 4}, true}, {{0, 0, 6, 8}, false}, {{0, 0, 8, 6}, false},
      {{2, 0, 8, 4}, false},  {{0, 2, 4, 8}, false}, {{5, 6, 7, 9}, false},
  };
  for (D_D3DPOOL pool : {D_D3DPOOL_DEFAULT, D_D3DPOOL_SYSTEMMEM, D_D3DPOOL_MANAGED}) {
    D_IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(14, 10, 1, 0, D_D3DFMT_DXT1, pool, &texture, nullptr), D_D3D_OK) << pool;
    D_D3DLOCKED_RECT whole{};
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D_D3D_OK) << pool;
    texture->UnlockRect(0);
    const RECT outside{0, 0, 16, 12};
    D_D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D_D3DERR_INVALIDCALL) << pool;
    for (const BlockCase& c : cases) {
      const RECT& r = c.rect;
      const bool accepted = c.aligned || pool != D_D3DPOOL_DEFAULT;
      const HRESULT result = texture->LockRect(0, &locked, &r, 0);
      EXPECT_EQ(result, accepted ? D_D3D_OK : D_D3DERR_INVALIDCALL)
          << pool << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      if (result != D_D3D_OK) continue;
      EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits) - static_cast<std::uint8_t*>(whole.pBits),
                r.top / 4 * whole.Pitch + r.left / 4 * 8)
          << pool << ": " << r.left << "," << r.top;
      texture->UnlockRect(0);
    }
    texture->Release();
  }
}

}  // namespace

// A render-target texture is never locked, at any level, through the
// texture or its surfaces; its pixels arrive through UpdateSurface.
TEST_F(D3d9DeviceTest, RenderTargetTexturesRefuseLocksAndTakeUpdatedSurfaces) {
  D_IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(kSide, kSide, 2, D_D3DUSAGE_RENDERTARGET, D_D3DFMT_X8R8G8B8, D_D3DPOOL_DEFAULT,
                                   &texture, nullptr),
            D_D3D_OK);
  D_IDirect3DSurface9* level0 = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level0), D_D3D_OK);
  D_D3DLOCKED_RECT locked{};
  for (DWORD flags : {0u, D_D3DLOCK_READONLY, D_D3DLOCK_DISCARD}) {
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, flags), D_D3DERR_INVALIDCALL) << flags;
    EXPECT_EQ(texture->LockRect(1, &locked, nullptr, flags), D_D3DERR_INVALIDCALL) << flags;
    EXPECT_EQ(level0->LockRect(&locked, nullptr, flags), D_D3DERR_INVALIDCALL) << flags;
  }

  D_IDirect3DSurface9* staging = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D_D3DFMT_X8R8G8B8, D_D3DPOOL_SYSTEMMEM, &staging, nullptr),
            D_D3D_OK);
  ASSERT_EQ(staging->LockRect(&locked, nullptr, D_D3DLOCK_DISCARD), D_D3D_OK);
  wqtest::FillLocked(locked, 4, 4, 0xFF3060C0u);
  staging->UnlockRect();
  const POINT at{8, 4};
  ASSERT_EQ(device_->UpdateSurface(staging, nullptr, level0, &at), D_D3D_OK);
  const std::vector<std::uint32_t> pixels = ReadTarget(level0);
  EXPECT_EQ(pixels[4 * kSide + 8], 0xFF3060C0u);
  EXPECT_EQ(pixels[7 * kSide + 11], 0xFF3060C0u);
  EXPECT_EQ(pixels[4 * kSide + 7], 0xFF000000u);
  staging->Release();
  level0->Release();
  texture->Release();
}
