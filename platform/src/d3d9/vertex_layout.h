// Where the generated programs' vertex attributes are read from in one
// vertex, made from an FVF code or from a vertex declaration, so that
// drawing and lighting see one description whichever of the two is set.
#pragma once

#include <array>
#include <vector>

#include "d3d9/gl_core.h"
#include "platform/d3d9.h"

namespace wqplat {

// Vertex attribute slots of every program.
enum VertexSlot : GLuint {
  kPositionSlot = 0,
  kDiffuseSlot = 1,
  kSpecularSlot = 2,
  kFirstTexCoordSlot = 3,  // one slot per coordinate set
  kNormalSlot = 11,
  kVertexSlots
};
inline constexpr int kMaxTexCoordSets = 8;
inline constexpr UINT kMaxVertexStreams = 16;

struct VertexAttribute {
  GLint size = 0;  // components, or GL_BGRA; 0 when the vertices lack it
  GLenum type = 0;
  bool normalized = false;
  UINT offset = 0;  // in a vertex of its stream
  UINT stream = 0;
  bool operator==(const VertexAttribute&) const = default;
};

struct VertexLayout {
  std::array<VertexAttribute, kVertexSlots> attributes{};
  bool pretransformed = false;
  // The bytes one vertex of stream 0 spans at least; 0 when the device
  // cannot draw it.
  UINT size = 0;

  bool Has(VertexSlot slot) const { return attributes[slot].size != 0; }
  bool operator==(const VertexLayout&) const = default;
};

// Where a draw's uploaded vertex array holds each stream's vertices: the
// byte the first one starts at and the bytes from one to the next. A
// stream that holds no data has stride 0, and its elements read as zero.
struct StreamPlacement {
  UINT base = 0;
  UINT stride = 0;
  bool operator==(const StreamPlacement&) const = default;
};
using StreamPlacements = std::array<StreamPlacement, kMaxVertexStreams>;

// The bytes from the start of a vertex of `stream` that the attributes
// read from it reach; 0 when none is read from it.
UINT StreamSpan(const VertexLayout& layout, UINT stream);

// Texture coordinates of an FVF code are pairs of floats unless its
// D3DFVF_TEXCOORDSIZE bits give a set 1, 3 or 4.
VertexLayout FvfLayout(DWORD fvf);
// `elements` ends with D3DDECL_END; the elements the fixed function does
// not read (blend weights, point size...) only widen the vertex. Elements
// may lie in any of the kMaxVertexStreams streams.
VertexLayout DeclarationLayout(const std::vector<D_D3DVERTEXELEMENT9>& elements);

}  // namespace wqplat
