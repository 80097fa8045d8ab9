// Images into the kinds of texture a graph may have on the device:
// compressed textures take compressed images block for block (or refuse
// others), images carrying their mip levels have them copied, and drawable
// graphs, whose render-target textures cannot be locked, are filled through
// a system-memory surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/graphics/draw_fixture.h"
#include "framework/graphics/dxt_picture.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_creation_settings.h"
#include "graphics/graphs/graph_setup.h"
#include "graphics/graphs/graph_transfer.h"
#include "image/base_image.h"

namespace {

constexpr const char kDxtRefused[] = "DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません";

using wqtest::CompressedImage;

// DXT3 blocks, opaque, whose colours differ from block to block.
std::vector<std::uint8_t> OpaqueDxt3Blocks(int count, int seed) {
  std::vector<std::uint8_t> bytes;
  for (int block = 0; block < count; ++block) {
    for (int i = 0; i < 8; ++i) bytes.push_back(0xFF);
    const int n = block + seed;
    const std::uint8_t colour[8] = {static_cast<std::uint8_t>(n * 37),
                                    static_cast<std::uint8_t>(0xF8 - n * 8),
                                    static_cast<std::uint8_t>(n * 91),
                                    static_cast<std::uint8_t>(n * 13),
                                    0x1B,
                                    static_cast<std::uint8_t>(0xE4 ^ n),
                                    0x55,
                                    static_cast<std::uint8_t>(n * 29)};
    bytes.insert(bytes.end(), colour, colour + 8);
  }
  return bytes;
}

// The bytes of level `level` of the graph's first texture, `rows` rows of
// `rowBytes` each.
std::vector<std::uint8_t> LevelBytes(int graph, UINT level, int rows, int rowBytes) {
  D_IDirect3DTexture9* texture = FindGraphRecord(graph)->image->entries[0].texture;
  D_D3DLOCKED_RECT locked{};
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D_D3DLOCK_READONLY), 0);
  for (int row = 0; row < rows; ++row) {
    const auto* first =
        static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(row) * locked.Pitch;
    bytes.insert(bytes.end(), first, first + rowBytes);
  }
  texture->UnlockRect(level);
  return bytes;
}

// Each channel within two steps: the device's block decoder may round the
// blended colours otherwise than ours.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
  return true;
}

class GraphTransferKindsTest : public wqtest::DrawTest {
 protected:
  void TearDown() override {
    WqControlSetD3d9FormatRefused(D_D3DFMT_DXT3, false);
    WqControlSetD3d9CallFails("UpdateSurface", false);
    WqControlSetD3d9CallFails("CreateOffscreenPlainSurface", false);
    DrawTest::TearDown();
  }

  // Draws the graph at the origin and expects the frame to show `decoded`
  // there, the image decoded by the framework.
  void ExpectDrawnAs(int graph, const BaseImage& decoded) {
    const std::vector<std::uint32_t> frame = FrameOf([&] { EXPECT_EQ(DrawGraph(0, 0, graph, 0), 0); });
    for (int y = 0; y < decoded.height; ++y)
      for (int x = 0; x < decoded.width; ++x) {
        std::uint32_t expected = 0;
        std::memcpy(&expected, ImageRow(&decoded, y) + x * 4, 4);
        ASSERT_TRUE(Near(wqtest::At(frame, x, y), expected & 0xFFFFFF))
            << x << ", " << y << std::hex << ": " << wqtest::At(frame, x, y) << " vs " << expected;
      }
  }
};

TEST_F(GraphTransferKindsTest, CompressedImageGoesIntoItsCompressedTextureBlockForBlockLevelByLevel) {
  StartOn(true);
  // 16 x 8 with its levels 8 x 4, 4 x 2 and 2 x 1: blocks 8, 2, 1 and 1;
  // the levels below 4 x 4 still take a whole block.
  const std::vector<std::uint8_t> blocks = OpaqueDxt3Blocks(12, 1);
  BaseImage image = CompressedImage(3, 16, 8, 4, blocks);
  const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  const GraphImageInfo& info = *FindGraphRecord(graph)->image;
  EXPECT_EQ(info.formatIndex, kTexFormatDxt3);
  D_IDirect3DTexture9* texture = info.entries[0].texture;
  D_D3DSURFACE_DESC desc{};
  ASSERT_EQ(texture->GetLevelDesc(0, &desc), 0);
  EXPECT_EQ(desc.Format, D_D3DFMT_DXT3);
  ASSERT_EQ(texture->GetLevelCount(), 4u);
  const int rows[4] = {2, 1, 1, 1}, rowBytes[4] = {64, 32, 16, 16};
  std::size_t offset = 0;
  for (UINT level = 0; level < 4; ++level) {
    const std::vector<std::uint8_t> expected(
        blocks.begin() + static_cast<std::ptrdiff_t>(offset),
        blocks.begin() + static_cast<std::ptrdiff_t>(offset) + rows[level] * rowBytes[level]);
    EXPECT_EQ(LevelBytes(graph, level, rows[level], rowBytes[level]), expected) << "level " << level;
    offset += expected.size();
  }
  // What the device draws is the image as the framework decodes it.
  ASSERT_EQ(DecompressBaseImage(&image), 0);
  ExpectDrawnAs(graph, image);
  ReleaseBaseImage(&image);
}

TEST_F(GraphTransferKindsTest, CompressedTextureRefusesAnyOtherImage) {
  StartOn(true);
  BaseImage compressed = CompressedImage(3, 16, 8, 0, OpaqueDxt3Blocks(8, 3));
  const int graph = CreateGraphFromGraphImage(&compressed, nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  // Without levels of its own a compressed image gets a texture of one level.
  EXPECT_EQ(FindGraphRecord(graph)->image->entries[0].texture->GetLevelCount(), 1u);
  const std::vector<std::uint8_t> before = LevelBytes(graph, 0, 2, 64);
  BaseImage plain{};
  ASSERT_EQ(CreateArgbBaseImage(16, 8, &plain), 0);
  BaseImage otherKind = CompressedImage(5, 16, 8, 0, OpaqueDxt3Blocks(8, 5));
  for (BaseImage* refused : {&plain, &otherKind}) {
    EXPECT_EQ(TransferImageToGraph(graph, RECT{0, 0, 16, 8}, 0, 0, refused, nullptr, 0, 1), -1);
    EXPECT_NE(ReadLog().find(kDxtRefused), std::string::npos);
  }
  EXPECT_EQ(LevelBytes(graph, 0, 2, 64), before);
  ReleaseBaseImage(&plain);
  ReleaseBaseImage(&otherKind);
  ReleaseBaseImage(&compressed);
}

TEST_F(GraphTransferKindsTest, WithoutCompressedTexturesTheImageIsDecodedIntoAnotherFormat) {
  WqControlSetD3d9FormatRefused(D_D3DFMT_DXT3, true);
  StartOn(true);
  BaseImage image = CompressedImage(3, 16, 8, 0, OpaqueDxt3Blocks(8, 7));
  BaseImage decoded = CompressedImage(3, 16, 8, 0, OpaqueDxt3Blocks(8, 7));
  ASSERT_EQ(DecompressBaseImage(&decoded), 0);
  const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  D_D3DSURFACE_DESC desc{};
  FindGraphRecord(graph)->image->entries[0].texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D_D3DFMT_A8R8G8B8);
  ExpectDrawnAs(graph, decoded);
  ReleaseBaseImage(&decoded);
  ReleaseBaseImage(&image);
}

TEST_F(GraphTransferKindsTest, ImageCarryingEveryLevelHasThemCopiedNotRebuilt) {
  StartOn(true);
  // 16 x 16 and its levels down to 1 x 1, each level one colour of its own:
  // rebuilt levels would all be level 0's colour.
  const std::uint32_t colours[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};
  std::vector<std::uint32_t> pixels;
  for (int level = 0; level < 5; ++level) pixels.insert(pixels.end(), (16 >> level) * (16 >> level), colours[level]);
  BaseImage image{};
  MakeColorFormatArgb32(&image.format);
  image.width = image.height = 16;
  image.pitch = 64;
  image.mipCount = 5;
  image.pixels = ALLOCATE_IMAGE_BLOCK(static_cast<std::int64_t>(pixels.size() * 4));
  std::memcpy(image.pixels, pixels.data(), pixels.size() * 4);
  const int graph = CreateGraphFromGraphImage(&image, nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  ASSERT_EQ(FindGraphRecord(graph)->image->entries[0].texture->GetLevelCount(), 5u);
  for (UINT level = 0; level < 5; ++level) {
    const int side = 16 >> level;
    const std::vector<std::uint8_t> bytes = LevelBytes(graph, level, side, side * 4);
    std::uint32_t first = 0, last = 0;
    std::memcpy(&first, bytes.data(), 4);
    std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(first, colours[level]) << "level " << level;
    EXPECT_EQ(last, colours[level]) << "level " << level;
  }
  ReleaseBaseImage(&image);
}

// Drawable graphs on the device are the movie frames' graphs.
class DrawableGraphTransferTest : public GraphTransferKindsTest {
 protected:
  int MakeDrawableGraph(int width, int height) {
    GraphCreation().movieFlag = 1;
    const int graph = AllocGraphHandle();
    const int made = SetupGraphRecord(-1, graph, width, height, 0, 0);
    GraphCreation().movieFlag = 0;
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(FindGraphRecord(graph)->image->drawable);
    return graph;
  }
};

TEST_F(DrawableGraphTransferTest, ImageReachesTheRenderTargetTextureWithoutLockingIt) {
  StartOn(true);
  const int graph = MakeDrawableGraph(40, 24);
  BaseImage image{};
  ASSERT_EQ(CreateArgbBaseImage(40, 24, &image), 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) SetBaseImagePixel(&image, x, y, x * 6, y * 10, 0x80, 255);
  ASSERT_EQ(TransferImageToGraph(graph, RECT{0, 0, 40, 24}, 0, 0, &image, nullptr, 0, 1), 0);
  ExpectDrawnAs(graph, image);
  // The texture is a render target: the device refuses to lock it.
  D_D3DLOCKED_RECT locked{};
  EXPECT_NE(FindGraphRecord(graph)->image->entries[0].texture->LockRect(0, &locked, nullptr, 0), 0);
  ReleaseBaseImage(&image);
}

// A graph 24 rows high lies in a texture of 32: row 24 repeats the last
// row, and column 40 the last column, so that filtering at the graph's edge
// takes in nothing else. Read back through a system-memory copy, since the
// texture is a render target.
TEST_F(DrawableGraphTransferTest, TheEdgeColumnAndRowRepeatTheLastOnes) {
  StartOn(true);
  constexpr int kWidth = 40, kHeight = 24;
  const int graph = MakeDrawableGraph(kWidth, kHeight);
  BaseImage image{};
  ASSERT_EQ(CreateXrgbBaseImage(kWidth, kHeight, &image), 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) SetBaseImagePixel(&image, x, y, x * 6, y * 10, 0x80, 255);
  ASSERT_EQ(TransferImageToGraph(graph, RECT{0, 0, kWidth, kHeight}, 0, 0, &image, nullptr, 0, 1), 0);
  const GraphTextureEntry& entry = FindGraphRecord(graph)->image->entries[0];
  ASSERT_EQ(entry.textureHeight, 32);
  D_D3DSURFACE_DESC desc{};
  ASSERT_EQ(entry.surface->GetDesc(&desc), 0);
  D_IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(
      Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D_D3DPOOL_SYSTEMMEM, &copy, nullptr),
      0);
  ASSERT_EQ(Device()->GetRenderTargetData(entry.surface, copy), 0);
  D_D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D_D3DLOCK_READONLY), 0);
  const auto texel = [&](int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    return value & 0xFFFFFF;
  };
  const auto pixel = [&](int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value, ImageRow(&image, y) + x * 4, 4);
    return value & 0xFFFFFF;
  };
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(texel(x, kHeight), pixel(x, kHeight - 1)) << "column " << x;
  for (int y = 0; y < kHeight; ++y) EXPECT_EQ(texel(kWidth, y), pixel(kWidth - 1, y)) << "row " << y;
  EXPECT_EQ(texel(kWidth, kHeight), pixel(kWidth - 1, kHeight - 1));
  copy->UnlockRect();
  copy->Release();
  ReleaseBaseImage(&image);
}

TEST_F(DrawableGraphTransferTest, FailuresOfTheSurfaceOrTheCopyAreLogged) {
  StartOn(true);
  const int graph = MakeDrawableGraph(16, 16);
  BaseImage image{};
  ASSERT_EQ(CreateArgbBaseImage(16, 16, &image), 0);
  const struct {
    const char* call;
    const char* log;
  } cases[] = {{"CreateOffscreenPlainSurface", "画像転送用のシステムメモリテクスチャの作成に失敗しました"},
               {"UpdateSurface", "描画可能テクスチャへの画像の転送に失敗しました"}};
  for (const auto& c : cases) {
    WqControlSetD3d9CallFails(c.call, true);
    EXPECT_EQ(TransferImageToGraph(graph, RECT{0, 0, 16, 16}, 0, 0, &image, nullptr, 0, 1), -1) << c.call;
    WqControlSetD3d9CallFails(c.call, false);
    EXPECT_NE(ReadLog().find(c.log), std::string::npos) << c.call;
  }
  ReleaseBaseImage(&image);
}

}  // namespace
