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

struct VertexAttribute {
  GLint size = 0;  // components, or GL_BGRA; 0 when the vertices lack it
  GLenum type = 0;
  bool normalized = false;
  UINT offset = 0;
  bool operator==(const VertexAttribute&) const = default;
};

struct VertexLayout {
  std::array<VertexAttribute, kVertexSlots> attributes{};
  bool pretransformed = false;
  // The bytes one vertex spans at least; 0 when the device cannot draw it.
  UINT size = 0;

  bool Has(VertexSlot slot) const { return attributes[slot].size != 0; }
  bool operator==(const VertexLayout&) const = default;
};

// Texture coordinates of an FVF code are pairs of floats unless its
// D3DFVF_TEXCOORDSIZE bits give a set 1, 3 or 4.
VertexLayout FvfLayout(DWORD fvf);
// `elements` ends with D3DDECL_END; the elements the fixed function does
// not read (blend weights, point size...) only widen the vertex.
VertexLayout DeclarationLayout(const std::vector<D_D3DVERTEXELEMENT9>& elements);

}  // namespace wqplat
