// YUV plain surfaces (YV12, YUY2, UYVY): where the device makes them, the
// memory layout a lock shows, and StretchRect onto RGB targets, which
// converts video-range BT.601 to RGB in 8-bit fixed point and scales with
// the filter given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "d3d9_test_support.h"
#include "platform/control/control.h"

namespace {

using wqtest::D3d9DeviceTest;

// A picture as its samples: one luma per pixel, one U and V per chroma
// block (2 x 2 pixels; the packed formats' blocks are pairs of pixels in a
// row, so both rows of a block get the same chroma there too).
struct YuvPicture {
  int width, height;
  std::vector<std::uint8_t> y, u, v;

  std::uint8_t Y(int x, int row) const { return y[row * width + x]; }
  std::uint8_t U(int x, int row) const { return u[(row / 2) * (width / 2) + x / 2]; }
  std::uint8_t V(int x, int row) const { return v[(row / 2) * (width / 2) + x / 2]; }
};

// Samples over the whole range, so that every channel both saturates and
// clamps at zero somewhere.
YuvPicture Ramp(int width, int height) {
  YuvPicture p{width, height, {}, {}, {}};
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) p.y.push_back(static_cast<std::uint8_t>((x * 37 + row * 91) % 256));
  for (int block = 0; block < width / 2 * (height / 2); ++block) {
    p.u.push_back(static_cast<std::uint8_t>((block * 53 + 7) % 256));
    p.v.push_back(static_cast<std::uint8_t>((block * 101 + 250) % 256));
  }
  return p;
}

// Two flat halves, left and right, for the filters.
YuvPicture Halves(int width, int height) {
  YuvPicture p{width, height, {}, {}, {}};
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) p.y.push_back(x < width / 2 ? 60 : 200);
  for (int row = 0; row < height / 2; ++row) {
    for (int x = 0; x < width / 2; ++x) {
      p.u.push_back(x < width / 4 ? 200 : 40);
      p.v.push_back(x < width / 4 ? 90 : 170);
    }
  }
  return p;
}

std::uint32_t Clamped(int scaled) { return static_cast<std::uint32_t>(std::clamp((scaled + 128) >> 8, 0, 255)); }

// The conversion display hardware applies, as 0xFFRRGGBB.
std::uint32_t Expected(int y, int u, int v) {
  const int c = 298 * (y - 16), d = u - 128, e = v - 128;
  return 0xFF000000u | Clamped(c + 409 * e) << 16 | Clamped(c - 100 * d - 208 * e) << 8 | Clamped(c + 516 * d);
}

std::uint32_t ExpectedAt(const YuvPicture& p, int x, int row) {
  return Expected(p.Y(x, row), p.U(x, row), p.V(x, row));
}

// Fills a locked surface in the format's layout.
void WriteLayout(D_D3DFORMAT format, const YuvPicture& p, const D_D3DLOCKED_RECT& locked) {
  auto* bits = static_cast<std::uint8_t*>(locked.pBits);
  if (format == D_D3DFMT_YV12) {
    // Luma rows at the pitch, then V, then U at half the pitch.
    const int half = locked.Pitch / 2;
    std::uint8_t* v_plane = bits + p.height * locked.Pitch;
    std::uint8_t* u_plane = v_plane + p.height / 2 * half;
    for (int row = 0; row < p.height; ++row)
      for (int x = 0; x < p.width; ++x) bits[row * locked.Pitch + x] = p.Y(x, row);
    for (int row = 0; row < p.height / 2; ++row) {
      for (int x = 0; x < p.width / 2; ++x) {
        v_plane[row * half + x] = p.V(2 * x, 2 * row);
        u_plane[row * half + x] = p.U(2 * x, 2 * row);
      }
    }
    return;
  }
  const bool chroma_first = format == D_D3DFMT_UYVY;
  for (int row = 0; row < p.height; ++row) {
    std::uint8_t* out = bits + row * locked.Pitch;
    for (int x = 0; x < p.width; x += 2, out += 4) {
      const std::uint8_t y0 = p.Y(x, row), y1 = p.Y(x + 1, row), u = p.U(x, row), v = p.V(x, row);
      if (chroma_first) {
        out[0] = u, out[1] = y0, out[2] = v, out[3] = y1;  // U Y0 V Y1
      } else {
        out[0] = y0, out[1] = u, out[2] = y1, out[3] = v;  // Y0 U Y1 V
      }
    }
  }
}

struct YuvFormat {
  D_D3DFORMAT format;
  const char* name;
  int luma_bytes;  // bytes per pixel of the rows a lock points into
};

const YuvFormat kYuvFormats[] = {
    {D_D3DFMT_YV12, "YV12", 1},
    {D_D3DFMT_YUY2, "YUY2", 2},
    {D_D3DFMT_UYVY, "UYVY", 2},
};

class D3d9YuvSurfaceTest : public D3d9DeviceTest {
 protected:
  // A YUV surface holding the picture, written through a whole-surface lock.
  D_IDirect3DSurface9* MakeSurface(const YuvFormat& format, const YuvPicture& picture) {
    D_IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(picture.width, picture.height, format.format, D_D3DPOOL_DEFAULT,
                                                   &surface, nullptr),
              D_D3D_OK);
    if (surface == nullptr) return nullptr;
    D_D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D_D3D_OK);
    WriteLayout(format.format, picture, locked);
    EXPECT_EQ(surface->UnlockRect(), D_D3D_OK);
    return surface;
  }
  // Level 0 of a render-target texture, filled with one colour; the
  // texture, kept until the next one or the end, replaces the last.
  D_IDirect3DSurface9* MakeTargetLevel(int width, int height, D_D3DCOLOR fill) {
    if (texture_ != nullptr) texture_->Release();
    EXPECT_EQ(device_->CreateTexture(width, height, 1, D_D3DUSAGE_RENDERTARGET, D_D3DFMT_X8R8G8B8, D_D3DPOOL_DEFAULT,
                                     &texture_, nullptr),
              D_D3D_OK);
    D_IDirect3DSurface9* level = nullptr;
    texture_->GetSurfaceLevel(0, &level);
    EXPECT_EQ(device_->ColorFill(level, nullptr, fill), D_D3D_OK);
    return level;
  }
  void TearDown() override {
    if (texture_ != nullptr) texture_->Release();
    D3d9DeviceTest::TearDown();
  }

  D_IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(D3d9YuvSurfaceTest, YuvSurfacesAreDefaultPoolPlainSurfacesOnWholeChromaBlocks) {
  for (const YuvFormat& f : kYuvFormats) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D_D3DDEVTYPE_HAL, D_D3DFMT_X8R8G8B8, 0, D_D3DRTYPE_SURFACE, f.format),
              D_D3D_OK);
    EXPECT_EQ(direct3d_->CheckDeviceFormat(0, D_D3DDEVTYPE_HAL, D_D3DFMT_X8R8G8B8, 0, D_D3DRTYPE_TEXTURE, f.format),
              D_D3DERR_NOTAVAILABLE);
    D_IDirect3DSurface9* surface = nullptr;
    for (D_D3DPOOL pool : {D_D3DPOOL_SYSTEMMEM, D_D3DPOOL_SCRATCH, D_D3DPOOL_MANAGED})
      EXPECT_EQ(device_->CreateOffscreenPlainSurface(16, 8, f.format, pool, &surface, nullptr), D_D3DERR_INVALIDCALL)
          << "pool " << pool;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(15, 8, f.format, D_D3DPOOL_DEFAULT, &surface, nullptr),
              D_D3DERR_INVALIDCALL);
    // Packed rows stand alone; YV12's chroma rows serve pairs of rows.
    const HRESULT odd_height =
        device_->CreateOffscreenPlainSurface(16, 7, f.format, D_D3DPOOL_DEFAULT, &surface, nullptr);
    EXPECT_EQ(odd_height, f.format == D_D3DFMT_YV12 ? D_D3DERR_INVALIDCALL : D_D3D_OK);
    if (odd_height == D_D3D_OK) surface->Release();
    D_IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(16, 8, 1, 0, f.format, D_D3DPOOL_DEFAULT, &texture, nullptr),
              D_D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateRenderTarget(16, 8, f.format, D_D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr),
              D_D3DERR_INVALIDCALL);
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 8, f.format, D_D3DPOOL_DEFAULT, &surface, nullptr), D_D3D_OK);
    D_D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Format, f.format);
    EXPECT_EQ(desc.Pool, D_D3DPOOL_DEFAULT);
    surface->Release();
    // A device that refuses the format makes none, so programs try the next.
    WqControlSetD3d9FormatRefused(f.format, true);
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(16, 8, f.format, D_D3DPOOL_DEFAULT, &surface, nullptr),
              D_D3DERR_INVALIDCALL);
    WqControlSetD3d9FormatRefused(f.format, false);
  }
}

TEST_F(D3d9YuvSurfaceTest, LocksShowTheFormatsLayoutAtTheirPitch) {
  for (const YuvFormat& f : kYuvFormats) {
    SCOPED_TRACE(f.name);
    // 18 wide: a pitch padded past the row, so that a layout read at the
    // wrong pitch shows.
    const YuvPicture picture = Ramp(18, 6);
    D_IDirect3DSurface9* surface = MakeSurface(f, picture);
    ASSERT_NE(surface, nullptr);
    D_D3DLOCKED_RECT whole{};
    ASSERT_EQ(surface->LockRect(&whole, nullptr, D_D3DLOCK_READONLY), D_D3D_OK);
    EXPECT_EQ(whole.Pitch % 4, 0);
    EXPECT_GE(whole.Pitch, 18 * f.luma_bytes);
    // The bytes read back are those written, chroma planes and padding
    // included, at the reported pitch.
    const int rows = f.format == D_D3DFMT_YV12 ? 9 : 6;
    std::vector<std::uint8_t> written(static_cast<std::size_t>(whole.Pitch) * rows);
    WriteLayout(f.format, picture, D_D3DLOCKED_RECT{whole.Pitch, written.data()});
    EXPECT_TRUE(std::equal(written.begin(), written.end(), static_cast<const std::uint8_t*>(whole.pBits)));
    surface->UnlockRect();

    // Rectangles keep whole chroma blocks; a lock points at its corner in
    // the luma rows.
    struct LockCase {
      RECT rect;
      bool accepted;
    };
    const bool yv12 = f.format == D_D3DFMT_YV12;
    const LockCase cases[] = {{{2, 2, 8, 4}, true},
                              {{1, 0, 4, 2}, false},
                              {{0, 0, 5, 2}, false},
                              {{0, 1, 4, 3}, !yv12},
                              {{0, 0, 4, 5}, !yv12}};
    for (const LockCase& c : cases) {
      D_D3DLOCKED_RECT locked{};
      const HRESULT result = surface->LockRect(&locked, &c.rect, 0);
      EXPECT_EQ(result, c.accepted ? D_D3D_OK : D_D3DERR_INVALIDCALL)
          << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
      if (result != D_D3D_OK) continue;
      EXPECT_EQ(locked.Pitch, whole.Pitch);
      EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits) - static_cast<std::uint8_t*>(whole.pBits),
                c.rect.top * whole.Pitch + c.rect.left * f.luma_bytes);
      surface->UnlockRect();
    }
    surface->Release();
  }
}

TEST_F(D3d9YuvSurfaceTest, StretchRectConvertsOntoTextureLevelsAndRenderTargets) {
  const YuvPicture picture = Ramp(18, 6);
  for (const YuvFormat& f : kYuvFormats) {
    SCOPED_TRACE(f.name);
    D_IDirect3DSurface9* surface = MakeSurface(f, picture);
    ASSERT_NE(surface, nullptr);
    D_IDirect3DSurface9* level = MakeTargetLevel(32, 16, 0xFF102030u);
    D_IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(18, 6, D_D3DFMT_X8R8G8B8, D_D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr),
              D_D3D_OK);
    // Into a part of the texture, the rest untouched; the whole target.
    const RECT into{4, 3, 22, 9};
    ASSERT_EQ(device_->StretchRect(surface, nullptr, level, &into, D_D3DTEXF_POINT), D_D3D_OK);
    ASSERT_EQ(device_->StretchRect(surface, nullptr, target, nullptr, D_D3DTEXF_LINEAR), D_D3D_OK);
    const std::vector<std::uint32_t> on_level = ReadTarget(level);
    const std::vector<std::uint32_t> on_target = ReadTarget(target);
    int mismatches = 0;
    for (int row = 0; row < 16; ++row) {
      for (int x = 0; x < 32; ++x) {
        const bool inside = x >= into.left && x < into.right && row >= into.top && row < into.bottom;
        const std::uint32_t want = inside ? ExpectedAt(picture, x - into.left, row - into.top) : 0xFF102030u;
        if (on_level[row * 32 + x] != want && ++mismatches <= 5)
          ADD_FAILURE() << "level " << x << "," << row << ": " << std::hex << on_level[row * 32 + x] << " against "
                        << want;
      }
    }
    for (int row = 0; row < 6; ++row) {
      for (int x = 0; x < 18; ++x) {
        if (on_target[row * 18 + x] != ExpectedAt(picture, x, row) && ++mismatches <= 5)
          ADD_FAILURE() << "target " << x << "," << row << ": " << std::hex << on_target[row * 18 + x];
      }
    }
    EXPECT_EQ(mismatches, 0);
    // A new picture locked in shows at the next stretch.
    const YuvPicture halves = Halves(18, 6);
    D_D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D_D3D_OK);
    WriteLayout(f.format, halves, locked);
    surface->UnlockRect();
    ASSERT_EQ(device_->StretchRect(surface, nullptr, target, nullptr, D_D3DTEXF_POINT), D_D3D_OK);
    EXPECT_EQ(ReadTarget(target)[5 * 18 + 17], ExpectedAt(halves, 17, 5));
    target->Release();
    level->Release();
    surface->Release();
  }
}

TEST_F(D3d9YuvSurfaceTest, StretchingScalesWithTheFilterGiven) {
  // 8 x 4 onto 16 x 8: point sampling repeats each pixel twice both ways;
  // linear keeps the flat parts and blends across the edge.
  const YuvPicture picture = Halves(8, 4);
  for (const YuvFormat& f : kYuvFormats) {
    SCOPED_TRACE(f.name);
    D_IDirect3DSurface9* surface = MakeSurface(f, picture);
    ASSERT_NE(surface, nullptr);
    D_IDirect3DSurface9* level = MakeTargetLevel(16, 8, 0);
    ASSERT_EQ(device_->StretchRect(surface, nullptr, level, nullptr, D_D3DTEXF_POINT), D_D3D_OK);
    std::vector<std::uint32_t> pixels = ReadTarget(level);
    for (int row = 0; row < 8; ++row)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(pixels[row * 16 + x], ExpectedAt(picture, x / 2, row / 2)) << x << "," << row;
    ASSERT_EQ(device_->StretchRect(surface, nullptr, level, nullptr, D_D3DTEXF_LINEAR), D_D3D_OK);
    pixels = ReadTarget(level);
    const std::uint32_t left = ExpectedAt(picture, 0, 0), right = ExpectedAt(picture, 7, 0);
    EXPECT_EQ(pixels[3 * 16 + 0], left);
    EXPECT_EQ(pixels[3 * 16 + 15], right);
    // At the edge between the halves each channel lies strictly between.
    const std::uint32_t edge = pixels[3 * 16 + 8];
    for (int shift : {0, 8, 16}) {
      const int a = left >> shift & 0xFF, b = right >> shift & 0xFF, got = edge >> shift & 0xFF;
      EXPECT_GT(got, std::min(a, b)) << shift;
      EXPECT_LT(got, std::max(a, b)) << shift;
    }
    level->Release();
    surface->Release();
  }
}

TEST_F(D3d9YuvSurfaceTest, YuvSourcesGoOnlyOntoRenderTargets) {
  const YuvPicture picture = Ramp(16, 8);
  D_IDirect3DSurface9* yuv = MakeSurface(kYuvFormats[1], picture);
  ASSERT_NE(yuv, nullptr);
  D_IDirect3DSurface9* plain = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 8, D_D3DFMT_X8R8G8B8, D_D3DPOOL_DEFAULT, &plain, nullptr),
            D_D3D_OK);
  D_IDirect3DSurface9* other_yuv = MakeSurface(kYuvFormats[0], picture);
  ASSERT_NE(other_yuv, nullptr);
  EXPECT_EQ(device_->StretchRect(yuv, nullptr, plain, nullptr, D_D3DTEXF_NONE), D_D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(yuv, nullptr, other_yuv, nullptr, D_D3DTEXF_NONE), D_D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->ColorFill(yuv, nullptr, 0), D_D3DERR_INVALIDCALL);
  // A locked source is refused until unlocked.
  D_IDirect3DSurface9* level = MakeTargetLevel(16, 8, 0);
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(yuv->LockRect(&locked, nullptr, 0), D_D3D_OK);
  EXPECT_EQ(device_->StretchRect(yuv, nullptr, level, nullptr, D_D3DTEXF_NONE), D_D3DERR_INVALIDCALL);
  yuv->UnlockRect();
  EXPECT_EQ(device_->StretchRect(yuv, nullptr, level, nullptr, D_D3DTEXF_NONE), D_D3D_OK);
  level->Release();
  other_yuv->Release();
  plain->Release();
  yuv->Release();
}

}  // namespace
