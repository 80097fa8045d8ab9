// Textures and surfaces: each format's upload and sampling, locking, mip
// levels and the copies between render targets and system memory.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "d3d9_test_support.h"
#include "platform/control/control.h"

namespace {

using wqtest::D3d9DeviceTest;

// A channel narrowed to `bits` and widened back, as the format stores it.
std::uint32_t Quantize(std::uint32_t value, int bits) {
  // With no bits the format has no such channel, and it samples as 0xFF.
  if (bits == 0) return 0xFF;
  // The kept top bits are repeated until at least 16 bits are filled, then the top eight are
  // taken, which copies the high bits into the low ones. Example: 0xC0 at 5 bits keeps 24 (11000);
  // four copies make 20 bits, and a shift of 12 gives 11000110 = 0xC6. At 8 bits the value comes
  // back unchanged.
  std::uint32_t kept = value >> (8 - bits);
  std::uint32_t wide = 0;
  for (int filled = 0; filled < 16; filled += bits) wide = (wide << bits) | kept;
  // The shift is the filled width minus 8. For 6 bits, 0x80 keeps 32, three copies make 18 bits,
  // and a shift of 10 gives 0x82.
  return (wide >> (((16 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

// The bit width of each channel of a format, with alpha 0 for formats that have no alpha.
struct FormatCase {
  D_D3DFORMAT format;
  int alpha_bits, red_bits, green_bits, blue_bits;
};

const FormatCase kColourFormats[] = {
    {D_D3DFMT_A8R8G8B8, 8, 8, 8, 8}, {D_D3DFMT_X8R8G8B8, 0, 8, 8, 8}, {D_D3DFMT_R5G6B5, 0, 5, 6, 5},
    {D_D3DFMT_X1R5G5B5, 0, 5, 5, 5}, {D_D3DFMT_A1R5G5B5, 1, 5, 5, 5}, {D_D3DFMT_A4R4G4B4, 4, 4, 4, 4},
};

// The texel a format samples for a 0xAARRGGBB colour written into it.
std::uint32_t SampledAs(const FormatCase& format, std::uint32_t argb) {
  // Example: 0x400000FF in A1R5G5B5 has alpha top bit 0, so it samples as 0x000000FF. In R5G6B5 it
  // has no alpha channel and samples as 0xFF0000FF.
  return Quantize(argb >> 24, format.alpha_bits) << 24 | Quantize((argb >> 16) & 0xFF, format.red_bits) << 16 |
         Quantize((argb >> 8) & 0xFF, format.green_bits) << 8 | Quantize(argb & 0xFF, format.blue_bits);
}

class D3d9TextureTest : public wqtest::D3d9AlphaTargetTest {
 protected:
  // Draws a 4 x 4 texture of one block at the target's top-left corner and
  // returns the target's first row; empty when the texture cannot be made.
  std::vector<std::uint32_t> DrawBlock(D_D3DFORMAT format, const std::vector<std::uint8_t>& block) {
    D_IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, format, D_D3DPOOL_MANAGED, &texture, nullptr), D_D3D_OK);
    if (!texture) return {};
    D_D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D_D3D_OK);
    // A 4 x 4 texture is a single row of one block, so Pitch must equal the block size: 8 bytes
    // for DXT1 and 16 for the formats with an alpha half.
    EXPECT_EQ(locked.Pitch, static_cast<INT>(block.size()));
    std::memcpy(locked.pBits, block.data(), block.size());
    EXPECT_EQ(texture->UnlockRect(0), D_D3D_OK);
    device_->SetTexture(0, texture);
    // The white vertex colour lets the sampled colour reach the target unchanged.
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    texture->Release();
    std::vector<std::uint32_t> pixels = ReadTarget(target_);
    // Only the block's first texel row is returned, pixels 0 to 3 of row 0.
    return {pixels.begin(), pixels.begin() + 4};
  }

  // Draws texels `part` of a `size` x `size` texture one to one with the
  // target's pixels, its top-left texel at (x, y).
  void DrawTexels(int size, const RECT& part, int x, int y) {
    const float left = static_cast<float>(x) - 0.5f, top = static_cast<float>(y) - 0.5f;
    const float right = left + static_cast<float>(part.right - part.left);
    const float bottom = top + static_cast<float>(part.bottom - part.top);
    // u and v are texel edges divided by size. Texel 101 of 256 spans u 101/256 to 102/256. With
    // the half-pixel shift, each pixel centre lands on one texel centre, so nothing is filtered.
    const float scale = 1.0f / static_cast<float>(size);
    const float u0 = part.left * scale, v0 = part.top * scale, u1 = part.right * scale, v1 = part.bottom * scale;
    wqtest::TexturedVertex quad[4] = {{left, top, 0.5f, 1.0f, 0xFFFFFFFFu, u0, v0},
                                      {right, top, 0.5f, 1.0f, 0xFFFFFFFFu, u1, v0},
                                      {left, bottom, 0.5f, 1.0f, 0xFFFFFFFFu, u0, v1},
                                      {right, bottom, 0.5f, 1.0f, 0xFFFFFFFFu, u1, v1}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3D_OK);
  }

  // An 8 x 8 X8R8G8B8 render-target texture cleared to `background` with
  // `left_half` drawn over its left half, and its surface; the device draws
  // into the A8R8G8B8 target again afterwards.
  D_IDirect3DTexture9* DrawnXTarget(D_D3DCOLOR background, D_D3DCOLOR left_half, D_IDirect3DSurface9** surface) {
    D_IDirect3DTexture9* drawable = nullptr;
    // The default pool and render-target usage let the device draw into it. At 8 x 8, both halves
    // are 4 pixels wide.
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, D_D3DUSAGE_RENDERTARGET, D_D3DFMT_X8R8G8B8, D_D3DPOOL_DEFAULT, &drawable,
                                     nullptr),
              D_D3D_OK);
    if (!drawable) return nullptr;
    // GetSurfaceLevel gives the caller a reference in *surface, which the caller releases along
    // with the returned texture.
    drawable->GetSurfaceLevel(0, surface);
    device_->SetRenderTarget(0, *surface);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, background, 1.0f, 0);
    DrawQuad(0, 0, 4, 8, left_half);
    // Binding target_ again makes later DrawQuad and ReadTarget calls work on the fixture's
    // A8R8G8B8 target.
    device_->SetRenderTarget(0, target_);
    return drawable;
  }
};

// A 2 x 2 system-memory texture of opaque green, or null.
D_IDirect3DTexture9* MakeGreenStaging(D_IDirect3DDevice9* device) {
  D_IDirect3DTexture9* staging = nullptr;
  // Returns null when creation fails, and callers ASSERT on that.
  if (device->CreateTexture(2, 2, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_SYSTEMMEM, &staging, nullptr) != D_D3D_OK) {
    return nullptr;
  }
  D_D3DLOCKED_RECT locked{};
  staging->LockRect(0, &locked, nullptr, 0);
  wqtest::FillLocked(locked, 2, 2, 0xFF00FF00u);
  staging->UnlockRect(0);
  return staging;
}

TEST_F(D3d9TextureTest, EachColourFormatUploadsAndSamplesAsItStoresIt) {
  const auto& formats = kColourFormats;
  // Four texels that mix full, partial and low alpha with pure and mixed colours, so each format's
  // narrowing of every channel shows.
  const std::vector<std::uint32_t> texels = {0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xC0C08040u};
  for (std::size_t f = 0; f < std::size(formats); ++f) {
    D_IDirect3DTexture9* texture = MakeTexture(2, 2, formats[f].format, texels);
    ASSERT_NE(texture, nullptr);
    device_->SetTexture(0, texture);
    // Format f draws its 2 x 2 texture at x = 2f, over rows 0 and 1.
    DrawQuad(static_cast<int>(f) * 2, 0, 2, 2, 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    texture->Release();
  }
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  for (std::size_t f = 0; f < std::size(formats); ++f) {
    const FormatCase& format = formats[f];
    for (int texel = 0; texel < 4; ++texel) {
      std::uint32_t expected = SampledAs(format, texels[texel]);
      // Texel t sits at row t / 2, column 2f + t % 2; for example, texel 3 of format 1 is pixel
      // (3, 1).
      std::uint32_t actual = pixels[(texel / 2) * kWidth + f * 2 + texel % 2];
      EXPECT_EQ(actual, expected) << "format " << format.format << " texel " << texel << std::hex << ": " << actual
                                  << " vs " << expected;
    }
  }
}

TEST_F(D3d9TextureTest, LockingPartOfABigTextureUploadsOnlyThatPartInEachFormat) {
  // Three columns from an odd one: 16-bit rows there start between words.
  const RECT part{101, 50, 104, 52};
  // Six values for the 3 x 2 rectangle, in row order, as WriteTexels reads them.
  const std::vector<std::uint32_t> texels = {0x80FF0000u, 0xFF00FF00u, 0x400000FFu,
                                             0xC0C08040u, 0xFFFFFFFFu, 0x00000000u};
  for (std::size_t f = 0; f < std::size(kColourFormats); ++f) {
    D_IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(256, 256, 1, 0, kColourFormats[f].format, D_D3DPOOL_MANAGED, &texture, nullptr),
              D_D3D_OK);
    // The counter is read before the lock, so the difference covers only this lock and unlock.
    const std::uint64_t before = WqControlGetD3d9UploadedTexels();
    D_D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D_D3D_OK);
    wqtest::WriteTexels(locked, 3, 2, kColourFormats[f].format, texels);
    ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
    // 6 = 3 x 2, the locked rectangle's texels, not the whole 256 x 256 texture.
    EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 6u) << kColourFormats[f].format;
    device_->SetTexture(0, texture);
    // Each format's three columns go at x = 4f, with one empty column before the next format.
    DrawTexels(256, part, static_cast<int>(f) * 4, 0);
    device_->SetTexture(0, nullptr);
    texture->Release();
  }
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  for (std::size_t f = 0; f < std::size(kColourFormats); ++f) {
    for (int texel = 0; texel < 6; ++texel) {
      // Texel t sits at row t / 3, column 4f + t % 3.
      std::uint32_t actual = pixels[(texel / 3) * kWidth + f * 4 + texel % 3];
      EXPECT_EQ(actual, SampledAs(kColourFormats[f], texels[texel]))
          << "format " << kColourFormats[f].format << " texel " << texel << std::hex << ": " << actual;
    }
  }
}

TEST_F(D3d9TextureTest, UpdateTextureSendsOnlyWhatWasWrittenSinceTheLastUpdate) {
  // A new system-memory texture goes whole; then one written texel alone.
  D_IDirect3DTexture9* staging = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_SYSTEMMEM, &staging, nullptr), D_D3D_OK);
  D_IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_DEFAULT, &texture, nullptr), D_D3D_OK);
  const RECT first_texel{0, 0, 1, 1}, other_texel{9, 5, 10, 6};
  std::uint64_t before = WqControlGetD3d9UploadedTexels();
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  device_->SetTexture(0, texture);
  // The counter is checked after a draw that samples the texture, and that draw puts texel (0, 0)
  // at pixel 0.
  DrawTexels(64, first_texel, 0, 0);
  // 64 x 64 = 4096 texels.
  EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 64u * 64u);
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(staging->LockRect(0, &locked, &other_texel, 0), D_D3D_OK);
  // One green texel at (9, 5), the only write since the first update.
  wqtest::FillLocked(locked, 1, 1, 0xFF00FF00u);
  ASSERT_EQ(staging->UnlockRect(0), D_D3D_OK);
  before = WqControlGetD3d9UploadedTexels();
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  DrawTexels(64, other_texel, 1, 0);
  EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 1u);
  // Nothing written since: nothing sent.
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  DrawTexels(64, other_texel, 1, 0);
  // before was not reset, so a difference still equal to 1 means the third update added nothing.
  EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 1u);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  // Texel (0, 0) was never written, and it is expected to read 0 as the staging texture was
  // created.
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[1], 0xFF00FF00u);
  device_->SetTexture(0, nullptr);
  texture->Release();
  staging->Release();
}

// Two writes before an update send the rectangle that holds both, whichever
// came first: here the earlier one reaches further right and the later one
// further down.
TEST_F(D3d9TextureTest, UpdateTextureSendsTheRectangleHoldingEveryWriteSinceTheLastUpdate) {
  D_IDirect3DTexture9* staging = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_SYSTEMMEM, &staging, nullptr), D_D3D_OK);
  D_IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_DEFAULT, &texture, nullptr), D_D3D_OK);
  // The new staging texture goes whole, drawn once to send it.
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  device_->SetTexture(0, texture);
  DrawTexels(64, RECT{0, 0, 1, 1}, 0, 0);
  // The bounding rectangle spans columns min(20, 3) = 3 to max(21, 4) - 1 = 20, which is 18 wide,
  // and rows 2 to max(3, 11) - 1 = 10, which is 9 tall, for 162 texels.
  const RECT earlier{20, 2, 21, 3}, later{3, 10, 4, 11};
  const std::uint32_t earlier_colour = 0xFF00FF00u, later_colour = 0xFFFF0000u;
  for (const auto& [rect, colour] : {std::pair{earlier, earlier_colour}, std::pair{later, later_colour}}) {
    D_D3DLOCKED_RECT locked{};
    ASSERT_EQ(staging->LockRect(0, &locked, &rect, 0), D_D3D_OK);
    wqtest::FillLocked(locked, 1, 1, colour);
    ASSERT_EQ(staging->UnlockRect(0), D_D3D_OK);
  }
  const std::uint64_t before = WqControlGetD3d9UploadedTexels();
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  // Each write is drawn to its own pixel, the earlier one at 0 and the later one at 1, to show
  // that both arrived.
  DrawTexels(64, earlier, 0, 0);
  DrawTexels(64, later, 1, 0);
  EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 18u * 9u) << "columns 3 to 20, rows 2 to 10";
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  EXPECT_EQ(pixels[0], earlier_colour);
  EXPECT_EQ(pixels[1], later_colour);
  device_->SetTexture(0, nullptr);
  texture->Release();
  staging->Release();
}

TEST_F(D3d9TextureTest, LockingABlockOfACompressedTextureUploadsItsBlockRow) {
  D_IDirect3DTexture9* texture = nullptr;
  // A 16 x 16 DXT1 texture is 4 x 4 blocks of 8 bytes each, and each row of blocks starts Pitch
  // bytes after the previous one.
  ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D_D3DFMT_DXT1, D_D3DPOOL_MANAGED, &texture, nullptr), D_D3D_OK);
  // Every block red, then the block at (8, 4) blue.
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D_D3D_OK);
  const std::uint8_t red[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, blue[8] = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
  for (int block = 0; block < 16; ++block) {
    // Block b lies in block row b / 4, at byte offset (b % 4) × 8 within that row.
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + (block / 4) * locked.Pitch + (block % 4) * 8, red, 8);
  }
  ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
  // A block-aligned rectangle at block column 2, block row 1; pBits then points at that block's 8
  // bytes.
  const RECT block{8, 4, 12, 8};
  const std::uint64_t before = WqControlGetD3d9UploadedTexels();
  ASSERT_EQ(texture->LockRect(0, &locked, &block, 0), D_D3D_OK);
  std::memcpy(locked.pBits, blue, 8);
  ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
  // 16 × 4 is the whole block row, 16 texels wide and 4 tall, not just the single 4 x 4 block that
  // was locked.
  EXPECT_EQ(WqControlGetD3d9UploadedTexels() - before, 16u * 4u);
  device_->SetTexture(0, texture);
  // All 16 x 16 texels are drawn one to one at the target's corner.
  DrawTexels(16, RECT{0, 0, 16, 16}, 0, 0);
  device_->SetTexture(0, nullptr);
  texture->Release();
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool in_block = x >= 8 && x < 12 && y >= 4 && y < 8;
      // Read back in A8R8G8B8, blue appears as 0xFF0000FF and red as 0xFFFF0000, both expected to
      // be opaque.
      EXPECT_EQ(pixels[y * kWidth + x], in_block ? 0xFF0000FFu : 0xFFFF0000u) << x << "," << y;
    }
  }
}

// Colour 0 pure red, colour 1 pure blue; every row's indices 0, 1, 2, 3.
constexpr std::uint8_t kRedBlueColourBlock[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
// The expected RGB of the first row's four texels in index order. The last two lie between the end
// colours, so the checks allow for rounding.
constexpr std::uint32_t kRedBlueRow[4] = {0xFF0000u, 0x0000FFu, 0xAA0055u, 0x5500AAu};

TEST_F(D3d9TextureTest, ADxt1BlockDecodesToItsFourColours) {
  std::vector<std::uint32_t> row =
      DrawBlock(D_D3DFMT_DXT1, {std::begin(kRedBlueColourBlock), std::end(kRedBlueColourBlock)});
  ASSERT_EQ(row.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The end colours exactly; the interpolated ones within rounding.
    EXPECT_TRUE(wqtest::ColorsNear(row[i], 0xFF000000u | kRedBlueRow[i], i < 2 ? 0 : 1)) << std::hex << row[i];
  }
}

// One DXT2 to DXT5 case: the format, the block's 8 alpha bytes and the alpha expected for each of
// the first row's four texels.
struct AlphaBlockCase {
  D_D3DFORMAT format;
  std::uint8_t alpha[8];
  std::uint32_t expected_alpha[4];
};

TEST_F(D3d9TextureTest, Dxt2To5BlocksDecodeTheirAlphaBesideTheColours) {
  const AlphaBlockCase cases[] = {
      // Explicit 4-bit alpha: first row F, 8, 0, 4.
      {D_D3DFMT_DXT2, {0x8F, 0x40, 0, 0, 0, 0, 0, 0}, {0xFF, 0x88, 0x00, 0x44}},
      {D_D3DFMT_DXT3, {0x8F, 0x40, 0, 0, 0, 0, 0, 0}, {0xFF, 0x88, 0x00, 0x44}},
      // Interpolated alpha between 0xFF and 0x00: first row indices 0, 1, 2, 7.
      {D_D3DFMT_DXT4, {0xFF, 0x00, 0x88, 0x0E, 0, 0, 0, 0}, {0xFF, 0x00, 0xDB, 0x24}},
      {D_D3DFMT_DXT5, {0xFF, 0x00, 0x88, 0x0E, 0, 0, 0, 0}, {0xFF, 0x00, 0xDB, 0x24}},
  };
  for (const AlphaBlockCase& test_case : cases) {
    // The 16-byte block is built with the alpha half first, then the shared colour half.
    std::vector<std::uint8_t> block(std::begin(test_case.alpha), std::end(test_case.alpha));
    block.insert(block.end(), std::begin(kRedBlueColourBlock), std::end(kRedBlueColourBlock));
    std::vector<std::uint32_t> row = DrawBlock(test_case.format, block);
    ASSERT_EQ(row.size(), 4u) << test_case.format;
    for (int i = 0; i < 4; ++i) {
      // Every case uses the same colour half as the DXT1 test, so the RGB is always kRedBlueRow
      // and only the alpha changes.
      std::uint32_t expected = test_case.expected_alpha[i] << 24 | kRedBlueRow[i];
      EXPECT_TRUE(wqtest::ColorsNear(row[i], expected, i < 2 ? 0 : 1))
          << "format " << test_case.format << " texel " << i << std::hex << ": " << row[i];
    }
  }
}

TEST_F(D3d9TextureTest, LockingARectangleWritesOnlyThatPartAndChecksItsBounds) {
  // The texture starts all zero in X8R8G8B8, so unwritten texels sample as opaque black
  // 0xFF000000. The X byte of the white written below is ignored, so those texels sample as
  // 0xFFFFFFFF.
  D_IDirect3DTexture9* texture = MakeTexture(4, 4, D_D3DFMT_X8R8G8B8, std::vector<std::uint32_t>(16, 0));
  D_D3DLOCKED_RECT locked{};
  // A 2 x 2 area: columns 1 and 2, rows 2 and 3.
  RECT part{1, 2, 3, 4};
  ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D_D3D_OK);
  EXPECT_EQ(texture->LockRect(0, &locked, &part, 0), D_D3DERR_INVALIDCALL);  // already locked
  wqtest::FillLocked(locked, 2, 2, 0x00FFFFFFu);
  ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
  // A second unlock, with nothing locked, is refused too.
  EXPECT_EQ(texture->UnlockRect(0), D_D3DERR_INVALIDCALL);
  // right = 5 goes past the 4-texel width, so the lock is refused and nothing is written.
  RECT outside{2, 2, 5, 3};
  EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D_D3DERR_INVALIDCALL);
  device_->SetTexture(0, texture);
  DrawQuad(0, 0, 4, 4, 0xFFFFFFFFu);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // y < 4 holds for every y here, so only x and the lower bound on y decide which texels are
      // lit.
      bool lit = x >= 1 && x < 3 && y >= 2;
      EXPECT_EQ(pixels[y * kWidth + x], lit ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  }
  device_->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(D3d9TextureTest, MipLevelsHaveTheirOwnSizesAndSurfacesCountOnTheirTexture) {
  D_IDirect3DTexture9* texture = nullptr;
  // A level count of 0 asks for the full chain: 16x4, 8x2, 4x1, 2x1 and 1x1, five levels. Each
  // side halves down to 1 on its own.
  ASSERT_EQ(device_->CreateTexture(16, 4, 0, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, &texture, nullptr), D_D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 5u);
  D_D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(4, &desc);
  EXPECT_EQ(desc.Width, 1u);
  EXPECT_EQ(desc.Height, 1u);
  D_IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(2, &level), D_D3D_OK);
  level->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 1u);
  // The surface level holds its own reference on the texture, so releasing the texture leaves 1
  // and releasing the level then brings it to 0.
  EXPECT_EQ(texture->Release(), 1u);  // the level still holds the texture
  EXPECT_EQ(level->Release(), 0u);
  // A width of 4096 is refused with INVALIDCALL.
  EXPECT_EQ(device_->CreateTexture(4096, 4, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, &texture, nullptr),
            D_D3DERR_INVALIDCALL);
}

TEST_F(D3d9TextureTest, MoreLevelsThanTheChainHasGiveTheWholeChain) {
  // Counts past what a signed int holds are capped like any other.
  for (UINT asked : {4u, 0x80000000u, 0xFFFFFFFFu}) {
    D_IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, asked, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_SYSTEMMEM, &texture, nullptr),
              D_D3D_OK);
    // A 4 x 4 texture has levels 4, 2 and 1, so three levels whatever larger count is asked for.
    EXPECT_EQ(texture->GetLevelCount(), 3u) << asked;
    texture->Release();
    D_IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(device_->CreateVolumeTexture(2, 4, 8, asked, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_SYSTEMMEM, &volume, nullptr),
              D_D3D_OK);
    // The volume's largest side, 8, sets the chain: 8, 4, 2 and 1, so four levels.
    EXPECT_EQ(volume->GetLevelCount(), 4u) << asked;
    volume->Release();
  }
}

TEST_F(D3d9TextureTest, RenderTargetsRoundTripThroughStretchRectAndSystemMemory) {
  // Draw into a render-target texture, sample it, and copy it around.
  D_IDirect3DSurface9* drawable_surface = nullptr;
  // An 8 x 8 texture of 0xFF102030 with its left four columns 0xFFC0C0C0.
  D_IDirect3DTexture9* drawable = DrawnXTarget(0xFF102030u, 0xFFC0C0C0u, &drawable_surface);
  ASSERT_NE(drawable, nullptr);
  device_->SetTexture(0, drawable);
  // Sampled one to one into target_ at x 0 to 7.
  DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu);
  device_->SetTexture(0, nullptr);
  // Doubled with nearest sampling into the right half.
  RECT source{0, 0, 8, 8};
  RECT dest{16, 0, 32, 16};
  // Scaling 8 x 8 to 16 x 16 at x 16 makes each source pixel a 2 x 2 block, so source column 3,
  // the last light one, covers x 22 and 23, and column 4 starts at x 24.
  ASSERT_EQ(device_->StretchRect(target_, &source, target_, &dest, D_D3DTEXF_NONE), D_D3D_OK);
  RECT overlapping{4, 4, 12, 12};
  // Source and destination are on the same surface and overlap here (0..8 against 4..12), so the
  // copy is refused.
  EXPECT_EQ(device_->StretchRect(target_, &source, target_, &overlapping, D_D3DTEXF_NONE), D_D3DERR_INVALIDCALL);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  EXPECT_EQ(pixels[0], 0xFFC0C0C0u);
  EXPECT_EQ(pixels[7 * kWidth + 7], 0xFF102030u);
  // Row 15 comes from source row 7; pixels 23 and 24 sit on either side of the light-dark edge.
  EXPECT_EQ(pixels[15 * kWidth + 16 + 7], 0xFFC0C0C0u);
  EXPECT_EQ(pixels[15 * kWidth + 16 + 8], 0xFF102030u);

  // A system-memory surface of another size or format is refused.
  D_IDirect3DSurface9* wrong = nullptr;
  // R5G6B5 differs from the drawable's X8R8G8B8 format, so GetRenderTargetData refuses the copy.
  device_->CreateOffscreenPlainSurface(8, 8, D_D3DFMT_R5G6B5, D_D3DPOOL_SYSTEMMEM, &wrong, nullptr);
  EXPECT_EQ(device_->GetRenderTargetData(drawable_surface, wrong), D_D3DERR_INVALIDCALL);
  wrong->Release();
  drawable_surface->Release();
  drawable->Release();
}

TEST_F(D3d9TextureTest, AnXTargetIsOpaqueWhereverItIsReadWhateverAlphaWasDrawnIntoIt) {
  D_IDirect3DSurface9* drawable_surface = nullptr;
  // Both colours are drawn with alpha 0, to show that the X byte does not reach anything that
  // reads the target.
  D_IDirect3DTexture9* drawable = DrawnXTarget(0x00102030u, 0x00C0C0C0u, &drawable_surface);
  ASSERT_NE(drawable, nullptr);
  // Sampled (the stage passes the texture's alpha on), and copied.
  device_->SetTexture(0, drawable);
  DrawQuad(0, 0, 8, 8, 0xFFFFFFFFu);
  device_->SetTexture(0, nullptr);
  RECT whole{0, 0, 8, 8};
  RECT copy_place{16, 0, 24, 8};
  // Copied unscaled, 8 x 8, to x 16..23.
  ASSERT_EQ(device_->StretchRect(drawable_surface, &whole, target_, &copy_place, D_D3DTEXF_NONE), D_D3D_OK);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  // Both the sampled copy at x 0 and the StretchRect copy at x 16 read with alpha 0xFF in the
  // A8R8G8B8 target.
  for (int left : {0, 16}) {
    EXPECT_EQ(pixels[left], 0xFFC0C0C0u) << left;
    EXPECT_EQ(pixels[7 * kWidth + left + 7], 0xFF102030u) << left;
  }

  // Read back, the X byte is 0xFF.
  D_IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, D_D3DFMT_X8R8G8B8, D_D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D_D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(drawable_surface, copy), D_D3D_OK);
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D_D3DLOCK_READONLY), D_D3D_OK);
  const auto* rows = static_cast<const std::uint8_t*>(locked.pBits);
  std::uint32_t first = 0, last = 0;
  std::memcpy(&first, rows, 4);
  // Rows are stepped by Pitch; the last pixel is row 7, column 7, at 4 bytes per pixel.
  std::memcpy(&last, rows + 7 * locked.Pitch + 7 * 4, 4);
  EXPECT_EQ(first, 0xFFC0C0C0u);
  EXPECT_EQ(last, 0xFF102030u);
  copy->UnlockRect();
  copy->Release();
  drawable_surface->Release();
  drawable->Release();
}

TEST_F(D3d9TextureTest, UpdateTextureAndUpdateSurfaceCopySystemMemoryToTheDevice) {
  D_IDirect3DTexture9* staging = MakeGreenStaging(device_);
  ASSERT_NE(staging, nullptr);
  D_D3DLOCKED_RECT locked{};
  D_IDirect3DTexture9* texture = MakeTexture(2, 2, D_D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(4, 0));
  // Copying from the system-memory texture into the managed texture succeeds, and the reverse
  // direction is refused.
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  EXPECT_EQ(device_->UpdateTexture(texture, staging), D_D3DERR_INVALIDCALL);

  // One texel replaced by a surface update.
  D_IDirect3DSurface9* source = nullptr;
  device_->CreateOffscreenPlainSurface(1, 1, D_D3DFMT_A8R8G8B8, D_D3DPOOL_SYSTEMMEM, &source, nullptr);
  source->LockRect(&locked, nullptr, 0);
  *static_cast<std::uint32_t*>(locked.pBits) = 0xFFFF0000u;
  source->UnlockRect();
  D_IDirect3DSurface9* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  // (1, 1) is the bottom-right texel of the 2 x 2 texture; at (2, 1) the 1 x 1 source would land
  // past the right edge.
  POINT at{1, 1};
  ASSERT_EQ(device_->UpdateSurface(source, nullptr, level, &at), D_D3D_OK);
  POINT outside{2, 1};
  EXPECT_EQ(device_->UpdateSurface(source, nullptr, level, &outside), D_D3DERR_INVALIDCALL);

  device_->SetTexture(0, texture);
  DrawQuad(0, 0, 2, 2, 0xFFFFFFFFu);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  // Texel (0, 0) keeps the staging green, and texel (1, 1) has the red from UpdateSurface.
  EXPECT_EQ(pixels[0], 0xFF00FF00u);
  EXPECT_EQ(pixels[kWidth + 1], 0xFFFF0000u);
  device_->SetTexture(0, nullptr);
  level->Release();
  source->Release();
  texture->Release();
  staging->Release();
}

TEST_F(D3d9TextureTest, LockingPartOfATextureKeepsAnEarlierCopyIntoIt) {
  // The copy waits in memory to be uploaded; unlocking one row must not
  // leave the copy's other row behind.
  D_IDirect3DTexture9* staging = MakeGreenStaging(device_);
  ASSERT_NE(staging, nullptr);
  D_D3DLOCKED_RECT locked{};
  D_IDirect3DTexture9* texture = MakeTexture(2, 2, D_D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(4, 0));
  // All four texels are now green from the copy, and then only row 0 is locked and rewritten in
  // red.
  ASSERT_EQ(device_->UpdateTexture(staging, texture), D_D3D_OK);
  RECT first_row{0, 0, 2, 1};
  ASSERT_EQ(texture->LockRect(0, &locked, &first_row, 0), D_D3D_OK);
  wqtest::FillLocked(locked, 1, 2, 0xFFFF0000u);
  ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);

  device_->SetTexture(0, texture);
  DrawQuad(0, 0, 2, 2, 0xFFFFFFFFu);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  // Row 0 is red from the lock, and both texels of row 1 must still show the earlier green copy.
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  EXPECT_EQ(pixels[kWidth], 0xFF00FF00u);
  EXPECT_EQ(pixels[kWidth + 1], 0xFF00FF00u);
  device_->SetTexture(0, nullptr);
  texture->Release();
  staging->Release();
}

// A managed texture that has been drawn holds its pixels on the GL side
// alone; locking it again must give back every byte as it was written, and
// a texel written then must leave its neighbours as they were.
TEST_F(D3d9TextureTest, ADrawnTextureLockedAgainKeepsEveryTexelInEachFormat) {
  const std::vector<std::uint32_t> texels = {0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xC0C08040u};
  const RECT last{1, 1, 2, 2};
  for (std::size_t f = 0; f < std::size(kColourFormats); ++f) {
    const D_D3DFORMAT format = kColourFormats[f].format;
    D_IDirect3DTexture9* texture = MakeTexture(2, 2, format, texels);
    ASSERT_NE(texture, nullptr);
    D_D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D_D3DLOCK_READONLY), D_D3D_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
    // A snapshot of both rows as written, Pitch bytes each, to compare with after the draw.
    const std::vector<std::uint8_t> written(bytes, bytes + 2 * locked.Pitch);
    ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
    device_->SetTexture(0, texture);
    // Drawn at row 4 so that the texture gets used. Those pixels are not checked; only the relock
    // that follows is.
    DrawQuad(static_cast<int>(f) * 2, 4, 2, 2, 0xFFFFFFFFu);

    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D_D3DLOCK_READONLY), D_D3D_OK);
    bytes = static_cast<const std::uint8_t*>(locked.pBits);
    // The read-only relock after the draw must give back every byte of the snapshot.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 2 * locked.Pitch), written) << format;
    ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &locked, &last, 0), D_D3D_OK);
    // Texel (1, 1) is set to white, and the other texels must stay as they were when the texture
    // is drawn again at row 0.
    wqtest::WriteTexels(locked, 1, 1, format, {0xFFFFFFFFu});
    ASSERT_EQ(texture->UnlockRect(0), D_D3D_OK);
    DrawQuad(static_cast<int>(f) * 2, 0, 2, 2, 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    texture->Release();
  }
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  for (std::size_t f = 0; f < std::size(kColourFormats); ++f) {
    for (int texel = 0; texel < 4; ++texel) {
      // Texel 3 is the one rewritten to white, and each expected value is narrowed to its format
      // by SampledAs.
      const std::uint32_t expected = SampledAs(kColourFormats[f], texel == 3 ? 0xFFFFFFFFu : texels[texel]);
      const std::uint32_t actual = pixels[(texel / 2) * kWidth + f * 2 + texel % 2];
      EXPECT_EQ(actual, expected) << "format " << kColourFormats[f].format << " texel " << texel << std::hex << ": "
                                  << actual;
    }
  }
}

TEST_F(D3d9TextureTest, TheBackBufferLocksInPlaceAndColorFillPaintsARectangle) {
  D_IDirect3DSurface9* back_buffer = nullptr;
  device_->GetBackBuffer(0, 0, D_D3DBACKBUFFER_TYPE_MONO, &back_buffer);
  // The whole buffer is filled first and then the 3 x 2 corner on top of it, so the corner's
  // colour wins there.
  ASSERT_EQ(device_->ColorFill(back_buffer, nullptr, 0xFF000080u), D_D3D_OK);
  RECT corner{0, 0, 3, 2};
  ASSERT_EQ(device_->ColorFill(back_buffer, &corner, 0xFFFFFF00u), D_D3D_OK);
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(back_buffer->LockRect(&locked, nullptr, D_D3DLOCK_READONLY), D_D3D_OK);
  auto row = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
  };
  // Only the low 24 bits are compared, since the top byte of this X8R8G8B8 buffer is not checked.
  // (2, 1) lies inside the corner, while (2, 2) and (3, 1) lie just past it.
  EXPECT_EQ(row(1)[2] & 0xFFFFFFu, 0xFFFF00u);
  EXPECT_EQ(row(2)[2] & 0xFFFFFFu, 0x000080u);
  EXPECT_EQ(row(1)[3] & 0xFFFFFFu, 0x000080u);
  back_buffer->UnlockRect();

  // Written through a lock, shown by the next present.
  ASSERT_EQ(back_buffer->LockRect(&locked, &corner, 0), D_D3D_OK);
  static_cast<std::uint32_t*>(locked.pBits)[0] = 0x00FF00FFu;
  back_buffer->UnlockRect();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  std::vector<std::uint32_t> window;
  int width = 0, height = 0;
  WqControlReadWindowPixels(window_, &window, &width, &height);
  // Compared without a top byte: pixel 0 is the locked write's 0xFF00FF and pixel 1 is the corner
  // fill's 0xFFFF00.
  EXPECT_EQ(window[0], 0xFF00FFu);
  EXPECT_EQ(window[1], 0xFFFF00u);
  back_buffer->Release();
}

TEST_F(D3d9TextureTest, TargetsMadeWithoutTheLockableFlagRefuseLocksButCanBeReadBack) {
  D_D3DLOCKED_RECT locked{};
  for (BOOL lockable : {FALSE, TRUE}) {
    D_IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(
        device_->CreateRenderTarget(4, 4, D_D3DFMT_X8R8G8B8, D_D3DMULTISAMPLE_NONE, 0, lockable, &target, nullptr),
        D_D3D_OK);
    // Without the lockable flag the lock is refused, so the surface is unlocked only when the lock
    // succeeded.
    EXPECT_EQ(target->LockRect(&locked, nullptr, D_D3DLOCK_READONLY), lockable ? D_D3D_OK : D_D3DERR_INVALIDCALL);
    if (lockable) target->UnlockRect();
    // ColorFill works either way, and so does ReadTarget, which copies through
    // GetRenderTargetData.
    ASSERT_EQ(device_->ColorFill(target, nullptr, 0xFF123456u), D_D3D_OK);
    EXPECT_EQ(ReadTarget(target)[0], 0xFF123456u);
    target->Release();
  }

  // The back buffer follows the presentation flag, through a reset too.
  D_D3DPRESENT_PARAMETERS parameters = Parameters();
  // The same parameters, but without the lockable back buffer flag.
  parameters.Flags = 0;
  ASSERT_EQ(device_->Reset(&parameters), D_D3D_OK);
  D_IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D_D3DBACKBUFFER_TYPE_MONO, &back_buffer), D_D3D_OK);
  EXPECT_EQ(back_buffer->LockRect(&locked, nullptr, 0), D_D3DERR_INVALIDCALL);
  // SetDialogBoxMode is refused too while the back buffer is not lockable.
  EXPECT_EQ(device_->SetDialogBoxMode(TRUE), D_D3DERR_INVALIDCALL);
  // Released before the next Reset, which brings back a lockable back buffer.
  back_buffer->Release();
  parameters.Flags = D_D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  ASSERT_EQ(device_->Reset(&parameters), D_D3D_OK);
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D_D3DBACKBUFFER_TYPE_MONO, &back_buffer), D_D3D_OK);
  EXPECT_EQ(back_buffer->LockRect(&locked, nullptr, 0), D_D3D_OK);
  back_buffer->UnlockRect();
  back_buffer->Release();
}

TEST_F(D3d9TextureTest, SamplerStatesChooseAddressingAndFiltering) {
  D_IDirect3DTexture9* texture = MakeTexture(2, 1, D_D3DFMT_A8R8G8B8, {0xFF000000u, 0xFFFFFFFFu});
  device_->SetTexture(0, texture);
  // Eight pixels wide with u from 0 to 4, so pixel x samples texel coordinate x + 0.5 on the
  // 2-texel width. Under wrap that gives texel x % 2, and pixel 2, for example, samples u 1.25.
  wqtest::TexturedVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                    {7.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 4.0f, 0.0f},
                                    {-0.5f, 0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
                                    {7.5f, 0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 4.0f, 1.0f}};
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);  // wrap
  device_->SetSamplerState(0, D_D3DSAMP_ADDRESSU, D_D3DTADDRESS_CLAMP);
  // Each addressing mode draws one row lower: wrap at row 0, clamp at row 1 and mirror at row 2.
  for (auto& vertex : quad) vertex.y += 1.0f;
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
  device_->SetSamplerState(0, D_D3DSAMP_ADDRESSU, D_D3DTADDRESS_MIRROR);
  for (auto& vertex : quad) vertex.y += 1.0f;
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
  std::vector<std::uint32_t> pixels = ReadTarget(target_);
  // Clamp holds u at 1, so the last texel shows from pixel 1 on. Mirror reflects every other
  // repeat: pixel 2 at u 1.25 mirrors to 0.75, texel 1, and pixel 3 at u 1.75 mirrors to 0.25,
  // texel 0.
  const std::uint32_t wrap[8] = {0, 1, 0, 1, 0, 1, 0, 1}, clamp[8] = {0, 1, 1, 1, 1, 1, 1, 1},
                      mirror[8] = {0, 1, 1, 0, 0, 1, 1, 0};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(pixels[x], wrap[x] ? 0xFFFFFFFFu : 0xFF000000u) << "wrap " << x;
    EXPECT_EQ(pixels[kWidth + x], clamp[x] ? 0xFFFFFFFFu : 0xFF000000u) << "clamp " << x;
    EXPECT_EQ(pixels[2 * kWidth + x], mirror[x] ? 0xFFFFFFFFu : 0xFF000000u) << "mirror " << x;
  }
  // Linear filtering between the two texels blends them.
  device_->SetSamplerState(0, D_D3DSAMP_ADDRESSU, D_D3DTADDRESS_CLAMP);
  device_->SetSamplerState(0, D_D3DSAMP_MAGFILTER, D_D3DTEXF_LINEAR);
  // A single pixel at (0, 10) with u fixed at 0.5, midway between the texel centres 0.25 and 0.75,
  // so linear filtering weighs the two texels equally, giving about 0x80.
  wqtest::TexturedVertex line[4] = {{-0.5f, 9.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.5f, 0.0f},
                                    {0.5f, 9.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.5f, 0.0f},
                                    {-0.5f, 10.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.5f, 1.0f},
                                    {0.5f, 10.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.5f, 1.0f}};
  device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, line, sizeof line[0]);
  // The tolerance of 2 allows for the filter's rounding.
  EXPECT_TRUE(wqtest::ColorsNear(ReadTarget(target_)[10 * kWidth], 0xFF808080u, 2));
  device_->SetTexture(0, nullptr);
  texture->Release();
}

}  // namespace
