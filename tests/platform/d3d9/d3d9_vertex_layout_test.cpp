// Vertex layouts: a declaration reads as the FVF code it is equivalent
// to, and one the device cannot draw from user memory is refused.
#include <gtest/gtest.h>

#include <vector>

#include "d3d9/vertex_layout.h"

namespace {

using wqplat::DeclarationLayout;
using wqplat::FvfLayout;
using wqplat::VertexLayout;

D_D3DVERTEXELEMENT9 Element(WORD offset, BYTE type, BYTE usage, BYTE index = 0) {
  return {0, offset, type, 0, usage, index};
}

VertexLayout Declared(std::vector<D_D3DVERTEXELEMENT9> elements) {
  elements.push_back(D_D3DDECL_END());
  return DeclarationLayout(elements);
}

TEST(VertexLayoutTest, DeclarationsMatchTheirFvfCodes) {
  EXPECT_EQ(Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_POSITION),
                      Element(12, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_NORMAL),
                      Element(24, D_D3DDECLTYPE_D3DCOLOR, D_D3DDECLUSAGE_COLOR, 1),
                      Element(28, D_D3DDECLTYPE_FLOAT2, D_D3DDECLUSAGE_TEXCOORD)}),
            FvfLayout(D_D3DFVF_XYZ | D_D3DFVF_NORMAL | D_D3DFVF_SPECULAR | D_D3DFVF_TEX1));
  EXPECT_EQ(Declared({Element(0, D_D3DDECLTYPE_FLOAT4, D_D3DDECLUSAGE_POSITIONT),
                      Element(16, D_D3DDECLTYPE_D3DCOLOR, D_D3DDECLUSAGE_COLOR),
                      Element(20, D_D3DDECLTYPE_FLOAT2, D_D3DDECLUSAGE_TEXCOORD),
                      Element(28, D_D3DDECLTYPE_FLOAT2, D_D3DDECLUSAGE_TEXCOORD, 1)}),
            FvfLayout(D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX2));
  // Coordinate sets of 1, 3 and 4 floats by their size bits.
  EXPECT_EQ(Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_POSITION),
                      Element(12, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_TEXCOORD),
                      Element(24, D_D3DDECLTYPE_FLOAT1, D_D3DDECLUSAGE_TEXCOORD, 1),
                      Element(28, D_D3DDECLTYPE_FLOAT4, D_D3DDECLUSAGE_TEXCOORD, 2)}),
            FvfLayout(D_D3DFVF_XYZ | 3 * D_D3DFVF_TEX1 | D_D3DFVF_TEXCOORDSIZE3(0) | D_D3DFVF_TEXCOORDSIZE1(1) |
                      D_D3DFVF_TEXCOORDSIZE4(2)));
}

TEST(VertexLayoutTest, ElementsTheFixedFunctionSkipsStillWidenTheVertex) {
  VertexLayout layout = Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_POSITION),
                                  Element(12, D_D3DDECLTYPE_UBYTE4, D_D3DDECLUSAGE_BLENDINDICES),
                                  Element(16, D_D3DDECLTYPE_FLOAT4, D_D3DDECLUSAGE_BLENDWEIGHT),
                                  Element(32, D_D3DDECLTYPE_SHORT4N, D_D3DDECLUSAGE_NORMAL)});
  EXPECT_EQ(layout.size, 40u);
  EXPECT_FALSE(layout.pretransformed);
  EXPECT_TRUE(layout.Has(wqplat::kNormalSlot));
  EXPECT_FALSE(layout.Has(wqplat::kDiffuseSlot));
  EXPECT_EQ(layout.attributes[wqplat::kNormalSlot].offset, 32u);
}

// An element of another stream is read from that stream: it keeps its
// stream and offset and leaves stream 0's vertex as wide as before.
TEST(VertexLayoutTest, ElementsOfOtherStreamsKeepTheirStream) {
  D_D3DVERTEXELEMENT9 second_stream = Element(4, D_D3DDECLTYPE_D3DCOLOR, D_D3DDECLUSAGE_COLOR);
  second_stream.Stream = 1;
  VertexLayout layout = Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_POSITION), second_stream});
  EXPECT_EQ(layout.size, 12u);
  ASSERT_TRUE(layout.Has(wqplat::kDiffuseSlot));
  EXPECT_EQ(layout.attributes[wqplat::kDiffuseSlot].stream, 1u);
  EXPECT_EQ(layout.attributes[wqplat::kDiffuseSlot].offset, 4u);
  EXPECT_EQ(layout.attributes[wqplat::kPositionSlot].stream, 0u);
}

TEST(VertexLayoutTest, LayoutsTheDeviceCannotDrawAreRefused) {
  // No position, a stream past the last one, a packed type GL cannot read
  // as three components, an FVF position with blend weights.
  EXPECT_EQ(Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_NORMAL)}).size, 0u);
  D_D3DVERTEXELEMENT9 past_the_streams = Element(0, D_D3DDECLTYPE_D3DCOLOR, D_D3DDECLUSAGE_COLOR);
  past_the_streams.Stream = wqplat::kMaxVertexStreams;
  EXPECT_EQ(Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_POSITION), past_the_streams}).size, 0u);
  EXPECT_EQ(Declared({Element(0, D_D3DDECLTYPE_FLOAT3, D_D3DDECLUSAGE_POSITION),
                      Element(12, D_D3DDECLTYPE_DEC3N, D_D3DDECLUSAGE_NORMAL)})
                .size,
            0u);
  EXPECT_EQ(FvfLayout(0x006u).size, 0u);  // XYZB1
  EXPECT_EQ(FvfLayout(0).size, 0u);
}

}  // namespace
