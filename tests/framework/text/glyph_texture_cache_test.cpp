// The Direct3D glyph cache graph as it is made: white at alpha 0 in every
// texel, for plain, anti-aliased and edged fonts (the edge half too), so
// that filtering round a glyph never pulls in black.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/texture_formats.h"
#include "support/framework/screen_test_support.h"
#include "text/font_record.h"

namespace {

using GlyphTextureCacheTest = wqtest::ScreenTest;

// The texels of a texture's used area, read back as the device allows: a
// render target through a system-memory copy, any other by a lock.
std::vector<std::uint32_t> ReadTexels(const GraphImageInfo& info, const GraphTextureEntry& entry, int bytes) {
  D_D3DSURFACE_DESC desc{};
  entry.texture->GetLevelDesc(0, &desc);
  D_IDirect3DSurface9* copy = nullptr;
  D_D3DLOCKED_RECT locked{};
  if (info.drawable) {
    EXPECT_EQ(Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D_D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr),
              0);
    EXPECT_EQ(Device()->GetRenderTargetData(entry.surface, copy), 0);
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D_D3DLOCK_READONLY), 0);
  } else {
    EXPECT_EQ(entry.texture->LockRect(0, &locked, nullptr, D_D3DLOCK_READONLY), 0);
  }
  std::vector<std::uint32_t> texels;
  for (int y = 0; y < entry.usedHeight; ++y)
    for (int x = 0; x < entry.usedWidth; ++x) {
      std::uint32_t texel = 0;
      std::memcpy(&texel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * bytes, bytes);
      texels.push_back(texel);
    }
  if (copy != nullptr) {
    copy->UnlockRect();
    copy->Release();
  } else {
    entry.texture->UnlockRect(0);
  }
  return texels;
}

// 0xAARRGGBB of a texel, each channel widened to 8 bits.
std::uint32_t Argb(const ColorFormat& format, std::uint32_t texel) {
  const auto channel = [texel](std::uint32_t mask, int shift, int width) -> std::uint32_t {
    return width == 0 ? 0 : ((texel & mask) >> shift) * 255 / ((1u << width) - 1);
  };
  return channel(format.alphaMask, format.alphaShift, format.alphaWidth) << 24 |
         channel(format.redMask, format.redShift, format.redWidth) << 16 |
         channel(format.greenMask, format.greenShift, format.greenWidth) << 8 |
         channel(format.blueMask, format.blueShift, format.blueWidth);
}

TEST_F(GlyphTextureCacheTest, NewCacheGraphsAreWhiteAtAlphaZero) {
  Start(1);
  const struct {
    const char* name;
    int fontType, edgeSize;
  } fonts[] = {{"plain", 0, -1}, {"edged", 1, 2}, {"anti-aliased", 2, -1}, {"anti-aliased edged", 3, 2}};
  for (const auto& font : fonts) {
    const int handle = CreateFontToHandle(nullptr, 20, 3, font.fontType, -1, font.edgeSize, 0, -1, -1);
    ASSERT_NE(handle, -1) << font.name;
    const FontRecord* record = FindFontRecord(handle);
    ASSERT_TRUE(record->usesTextureCache) << font.name;
    const GraphRecord* graph = FindGraphRecord(record->cacheGraph);
    ASSERT_NE(graph, nullptr) << font.name;
    EXPECT_EQ(graph->width, record->cacheWidth * (font.fontType & kFontTypeEdge ? 2 : 1)) << font.name;
    const GraphImageInfo& info = *graph->image;
    const ColorFormat& format = *GetTextureFormatDesc(info.formatIndex);
    int texels = 0;
    for (int i = 0; i < info.entryCount; ++i)
      for (std::uint32_t texel : ReadTexels(info, info.entries[i], format.bytesPerPixel)) {
        ASSERT_EQ(Argb(format, texel), 0x00FFFFFFu) << font.name << ", texture " << i << ", texel " << texels;
        ++texels;
      }
    EXPECT_EQ(texels, graph->width * graph->height) << font.name;
    EXPECT_EQ(DeleteFont(handle), 0);
  }
}

}  // namespace
