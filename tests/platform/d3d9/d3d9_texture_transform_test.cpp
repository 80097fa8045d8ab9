// Texture coordinate transforms: D3DTSS_TEXTURETRANSFORMFLAGS and the
// D3DTS_TEXTUREn matrices against Direct3D's rules. The (u, v) of a set is
// the row (u, v, 1, 0) times the matrix; COUNTn keeps n results (the rest
// read 0); PROJECTED divides them by the last one kept.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "d3d9_test_support.h"

namespace {

using wqtest::D3d9DeviceTest;

// 4 x 4 texels, each naming its column and row.
std::uint32_t Texel(int column, int row) {
  return 0xFF000000u | static_cast<std::uint32_t>(column * 0x40) << 16 | static_cast<std::uint32_t>(row * 0x40) << 8;
}

struct UntransformedVertex {
  float x, y, z;
  D_D3DCOLOR diffuse;
  float u, v;
};

// Texture coordinates run 0..1 across the whole target; the pixel read,
// (40, 30), sits at about (0.63, 0.64): texel (2, 2) untransformed.
constexpr int kProbeX = 40, kProbeY = 30;

D_D3DMATRIX Scale(float factor) {
  return D_D3DMATRIX{{{factor, 0, 0, 0}, {0, factor, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

D_D3DMATRIX Identity() { return Scale(1.0f); }

D_D3DMATRIX With(D_D3DMATRIX matrix, int row, int column, float value) {
  matrix.m[row][column] = value;
  return matrix;
}

struct TransformCase {
  const char* name;
  DWORD flags;
  D_D3DMATRIX matrix;
  int column, row;  // the texel expected at the probe
};

const TransformCase kCases[] = {
    {"disabled ignores the matrix", D_D3DTTFF_DISABLE, Scale(0.5f), 2, 2},
    {"count 2, zero matrix: the origin", D_D3DTTFF_COUNT2, D_D3DMATRIX{}, 0, 0},
    {"count 2 scales", D_D3DTTFF_COUNT2, Scale(0.5f), 1, 1},
    {"count 2, third row translates", D_D3DTTFF_COUNT2, With(With(Identity(), 2, 0, 0.25f), 2, 1, 0.25f), 3, 3},
    {"count 2, fourth row meets the 0", D_D3DTTFF_COUNT2, With(With(Identity(), 3, 0, 0.25f), 3, 1, 0.25f), 2, 2},
    {"count 1 leaves v at 0", D_D3DTTFF_COUNT1, Scale(0.5f), 1, 0},
    {"count 3 without projection", D_D3DTTFF_COUNT3, With(Identity(), 2, 2, 2.0f), 2, 2},
    {"count 3 projected divides by the third", D_D3DTTFF_COUNT3 | D_D3DTTFF_PROJECTED, With(Identity(), 2, 2, 2.0f), 1,
     1},
    {"count 4 projected divides by the fourth", D_D3DTTFF_COUNT4 | D_D3DTTFF_PROJECTED,
     With(With(Identity(), 3, 3, 0.0f), 2, 3, 2.0f), 1, 1},
    {"count 4 without projection", D_D3DTTFF_COUNT4, With(With(Identity(), 3, 3, 0.0f), 2, 3, 2.0f), 2, 2},
};

class D3d9TextureTransformTest : public D3d9DeviceTest {
 protected:
  void SetUp() override {
    D3d9DeviceTest::SetUp();
    std::vector<std::uint32_t> texels;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) texels.push_back(Texel(column, row));
    }
    texture_ = MakeTexture(4, 4, D_D3DFMT_A8R8G8B8, texels);
    device_->SetTexture(0, texture_);
    device_->SetRenderState(D_D3DRS_CULLMODE, D_D3DCULL_NONE);
  }
  void TearDown() override {
    device_->SetTexture(0, nullptr);
    texture_->Release();
    D3d9DeviceTest::TearDown();
  }

  std::uint32_t DrawUntransformed() {
    const UntransformedVertex square[4] = {{-1, 1, 0.5f, 0xFFFFFFFFu, 0, 0},
                                           {1, 1, 0.5f, 0xFFFFFFFFu, 1, 0},
                                           {-1, -1, 0.5f, 0xFFFFFFFFu, 0, 1},
                                           {1, -1, 0.5f, 0xFFFFFFFFu, 1, 1}};
    device_->SetFVF(D_D3DFVF_XYZ | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1);
    EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, square, sizeof square[0]), D_D3D_OK);
    return PixelAt(kProbeX, kProbeY);
  }

  D_IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(D3d9TextureTransformTest, FlagsAndMatricesMapTheCoordinatesAsDirect3DDoes) {
  for (const TransformCase& c : kCases) {
    ASSERT_EQ(device_->SetTransform(D_D3DTS_TEXTURE0, &c.matrix), D_D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D_D3DTSS_TEXTURETRANSFORMFLAGS, c.flags), D_D3D_OK);
    EXPECT_EQ(DrawUntransformed(), Texel(c.column, c.row)) << c.name;
  }
}

// Coordinate sets of 3 or 4 floats: the transform reads them with a 1
// after the last float given and 0 beyond, so (u, v, w) is (u, v, w, 1)
// and (u, v, w, q) goes in whole; PROJECTED divides by the last kept
// result, which makes (2u, 2v, 2) and (2u, 2v, 0, 2) sample at (u, v).
TEST_F(D3d9TextureTransformTest, CoordinateSetsOfThreeAndFourFloatsAsDirect3DReadsThem) {
  struct SizeCase {
    const char* name;
    int floats;
    bool declared;  // the layout by a vertex declaration instead of the FVF code
    DWORD flags;
    D_D3DMATRIX matrix;
    float q;  // the coordinates given are (u q, v q, q) or (u q, v q, 0, q)
    int column, row;
  };
  const SizeCase cases[] = {
      {"3 floats, count 3 projected", 3, false, D_D3DTTFF_COUNT3 | D_D3DTTFF_PROJECTED, Identity(), 2.0f, 2, 2},
      {"4 floats, count 4 projected", 4, false, D_D3DTTFF_COUNT4 | D_D3DTTFF_PROJECTED, Identity(), 2.0f, 2, 2},
      {"4 floats by declaration, count 4 projected", 4, true, D_D3DTTFF_COUNT4 | D_D3DTTFF_PROJECTED, Identity(), 2.0f,
       2, 2},
      {"3 floats, count 2: the fourth row translates", 3, false, D_D3DTTFF_COUNT2,
       With(With(Identity(), 3, 0, 0.25f), 3, 1, 0.25f), 1.0f, 3, 3},
  };
  for (const SizeCase& c : cases) {
    std::vector<float> words;
    const std::pair<float, float> corners[] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (auto [x, y] : corners) {
      float u = (x + 1) / 2, v = (1 - y) / 2;
      float white;
      D_D3DCOLOR color = 0xFFFFFFFFu;
      std::memcpy(&white, &color, 4);
      words.insert(words.end(), {x, y, 0.5f, white, u * c.q, v * c.q});
      if (c.floats == 4) words.push_back(0.0f);
      words.push_back(c.q);
    }
    D_IDirect3DVertexDeclaration9* declaration = nullptr;
    if (c.declared) {
      const D_D3DVERTEXELEMENT9 elements[] = {{0, 0, D_D3DDECLTYPE_FLOAT3, 0, D_D3DDECLUSAGE_POSITION, 0},
                                              {0, 12, D_D3DDECLTYPE_D3DCOLOR, 0, D_D3DDECLUSAGE_COLOR, 0},
                                              {0, 16, D_D3DDECLTYPE_FLOAT4, 0, D_D3DDECLUSAGE_TEXCOORD, 0},
                                              D_D3DDECL_END()};
      ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D_D3D_OK);
      device_->SetVertexDeclaration(declaration);
    } else {
      DWORD size = c.floats == 3 ? D_D3DFVF_TEXCOORDSIZE3(0) : D_D3DFVF_TEXCOORDSIZE4(0);
      device_->SetFVF(D_D3DFVF_XYZ | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1 | size);
    }
    ASSERT_EQ(device_->SetTransform(D_D3DTS_TEXTURE0, &c.matrix), D_D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D_D3DTSS_TEXTURETRANSFORMFLAGS, c.flags), D_D3D_OK);
    UINT stride = static_cast<UINT>(words.size() / 4 * sizeof(float));
    EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, words.data(), stride), D_D3D_OK) << c.name;
    EXPECT_EQ(PixelAt(kProbeX, kProbeY), Texel(c.column, c.row)) << c.name;
    if (declaration) declaration->Release();
  }
}

TEST_F(D3d9TextureTransformTest, EachStageTakesItsOwnMatrixAndPreTransformedVerticesNone) {
  // Stage 1 reads the same set through a zero matrix; stage 0 keeps its
  // coordinates. Stage 1 selects its texel, so the origin shows.
  device_->SetTexture(1, texture_);
  device_->SetTextureStageState(1, D_D3DTSS_TEXCOORDINDEX, 0);
  device_->SetTextureStageState(1, D_D3DTSS_COLOROP, D_D3DTOP_SELECTARG1);
  device_->SetTextureStageState(1, D_D3DTSS_COLORARG1, D_D3DTA_TEXTURE);
  D_D3DMATRIX zero{};
  device_->SetTransform(static_cast<D_D3DTRANSFORMSTATETYPE>(D_D3DTS_TEXTURE0 + 1), &zero);
  device_->SetTextureStageState(1, D_D3DTSS_TEXTURETRANSFORMFLAGS, D_D3DTTFF_COUNT2);
  EXPECT_EQ(DrawUntransformed(), Texel(0, 0));
  device_->SetTextureStageState(1, D_D3DTSS_COLOROP, D_D3DTOP_DISABLE);
  EXPECT_EQ(DrawUntransformed(), Texel(2, 2));
  device_->SetTexture(1, nullptr);

  // Vertices the program transformed itself skip the texture transform.
  device_->SetTransform(D_D3DTS_TEXTURE0, &zero);
  device_->SetTextureStageState(0, D_D3DTSS_TEXTURETRANSFORMFLAGS, D_D3DTTFF_COUNT2);
  device_->SetFVF(wqtest::kTexturedFvf);
  DrawQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(kProbeX, kProbeY), Texel(2, 2));
}

}  // namespace
