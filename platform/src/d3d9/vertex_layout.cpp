// Vertex layouts from FVF codes and from vertex declarations.
#include "d3d9/vertex_layout.h"

#include <algorithm>

namespace wqplat {
namespace {

// Plain, unnormalized floats read from stream 0.
VertexAttribute Floats(GLint count, UINT offset) { return {count, GL_FLOAT, false, offset}; }

// D3DCOLOR is B, G, R, A in memory; GL reads that order directly.
VertexAttribute Color(UINT offset) { return {GL_BGRA, GL_UNSIGNED_BYTE, true, offset}; }

// The GL attribute that a declaration type is read as, with its offset left at 0 for the caller to
// fill, and the bytes the type spans in a vertex.
struct ElementType {
  VertexAttribute attribute;  // at offset 0
  UINT bytes;
};

// GL's reading of a declaration type; bytes 0 for the packed 10-bit types,
// whose three-component form GL cannot read.
ElementType TypeOf(BYTE type) {
  // Unknown types also fall to the default, whose 0 bytes make DeclarationLayout reject the whole
  // declaration.
  switch (type) {
    case D_D3DDECLTYPE_FLOAT1: return {Floats(1, 0), 4};
    case D_D3DDECLTYPE_FLOAT2: return {Floats(2, 0), 8};
    case D_D3DDECLTYPE_FLOAT3: return {Floats(3, 0), 12};
    case D_D3DDECLTYPE_FLOAT4: return {Floats(4, 0), 16};
    case D_D3DDECLTYPE_D3DCOLOR: return {Color(0), 4};
    case D_D3DDECLTYPE_UBYTE4: return {{4, GL_UNSIGNED_BYTE, false, 0}, 4};
    case D_D3DDECLTYPE_UBYTE4N: return {{4, GL_UNSIGNED_BYTE, true, 0}, 4};
    case D_D3DDECLTYPE_SHORT2: return {{2, GL_SHORT, false, 0}, 4};
    case D_D3DDECLTYPE_SHORT4: return {{4, GL_SHORT, false, 0}, 8};
    case D_D3DDECLTYPE_SHORT2N: return {{2, GL_SHORT, true, 0}, 4};
    case D_D3DDECLTYPE_SHORT4N: return {{4, GL_SHORT, true, 0}, 8};
    case D_D3DDECLTYPE_USHORT2N: return {{2, GL_UNSIGNED_SHORT, true, 0}, 4};
    case D_D3DDECLTYPE_USHORT4N: return {{4, GL_UNSIGNED_SHORT, true, 0}, 8};
    case D_D3DDECLTYPE_FLOAT16_2: return {{2, GL_HALF_FLOAT, false, 0}, 4};
    case D_D3DDECLTYPE_FLOAT16_4: return {{4, GL_HALF_FLOAT, false, 0}, 8};
    default: return {{}, 0};
  }
}

// The slot the fixed function reads an element into; kVertexSlots for
// none.
VertexSlot SlotOf(const D_D3DVERTEXELEMENT9& element) {
  switch (element.Usage) {
    case D_D3DDECLUSAGE_POSITION:
    // POSITION and POSITIONT share one slot. Only usage index 0 is read; other indices get no
    // slot.
    case D_D3DDECLUSAGE_POSITIONT: return element.UsageIndex == 0 ? kPositionSlot : kVertexSlots;
    case D_D3DDECLUSAGE_NORMAL: return element.UsageIndex == 0 ? kNormalSlot : kVertexSlots;
    case D_D3DDECLUSAGE_COLOR:
      return element.UsageIndex == 0 ? kDiffuseSlot : element.UsageIndex == 1 ? kSpecularSlot : kVertexSlots;
    case D_D3DDECLUSAGE_TEXCOORD:
      // Coordinate index n goes to slot 3 + n, so index 2 lands in slot 5; index 8 and above are
      // not read.
      return element.UsageIndex < kMaxTexCoordSets ? static_cast<VertexSlot>(kFirstTexCoordSlot + element.UsageIndex)
                                                   : kVertexSlots;
    default: return kVertexSlots;
  }
}

// The floats of an FVF code's coordinate set, from its two format bits.
GLint TexCoordFloats(DWORD fvf, UINT set) {
  // Each set has two format bits starting at bit 16, so set 1 uses bits 18 and 19. Any value other
  // than the three named ones gives two floats.
  switch (fvf >> (set * 2 + 16) & 3) {
    case D_D3DFVF_TEXTUREFORMAT1: return 1;
    case D_D3DFVF_TEXTUREFORMAT3: return 3;
    case D_D3DFVF_TEXTUREFORMAT4: return 4;
    default: return 2;
  }
}

UINT AttributeBytes(const VertexAttribute& attribute) {
  // GL_BGRA stands for a D3DCOLOR's four bytes, not a component count.
  if (attribute.size == GL_BGRA) return 4;
  // Components of any other type are 2 bytes (short, unsigned short, half float), so SHORT4 spans
  // 4 x 2 = 8 bytes.
  UINT component = attribute.type == GL_FLOAT ? 4 : attribute.type == GL_UNSIGNED_BYTE ? 1 : 2;
  return static_cast<UINT>(attribute.size) * component;
}

}  // namespace

// Returns the furthest byte that any present attribute of the stream reaches. A float3 at 0 and a
// colour at 12 give max(12, 16) = 16.
UINT StreamSpan(const VertexLayout& layout, UINT stream) {
  UINT span = 0;
  for (const VertexAttribute& attribute : layout.attributes) {
    if (attribute.size != 0 && attribute.stream == stream) {
      span = std::max(span, attribute.offset + AttributeBytes(attribute));
    }
  }
  return span;
}

VertexLayout FvfLayout(DWORD fvf) {
  VertexLayout layout;
  DWORD position = fvf & D_D3DFVF_POSITION_MASK;
  UINT sets = (fvf & D_D3DFVF_TEXCOUNT_MASK) >> D_D3DFVF_TEXCOUNT_SHIFT;
  // Any other position type, or more coordinate sets than there are slots, gives an empty layout,
  // whose size 0 marks it as undrawable.
  if ((position != D_D3DFVF_XYZ && position != D_D3DFVF_XYZRHW) || sets > static_cast<UINT>(kMaxTexCoordSets)) {
    return layout;
  }
  auto& attributes = layout.attributes;
  layout.pretransformed = position == D_D3DFVF_XYZRHW;
  attributes[kPositionSlot] = Floats(layout.pretransformed ? 4 : 3, 0);
  // XYZRHW is four floats (16 bytes) and XYZ is three (12); the later attributes follow in FVF
  // order.
  UINT offset = layout.pretransformed ? 16 : 12;
  auto add = [&](VertexSlot slot, VertexAttribute attribute, UINT bytes) {
    attributes[slot] = attribute;
    offset += bytes;
  };
  if (fvf & D_D3DFVF_NORMAL) add(kNormalSlot, Floats(3, offset), 12);
  // A point size takes 4 bytes of the vertex but has no slot.
  if (fvf & D_D3DFVF_PSIZE) offset += 4;
  if (fvf & D_D3DFVF_DIFFUSE) add(kDiffuseSlot, Color(offset), 4);
  if (fvf & D_D3DFVF_SPECULAR) add(kSpecularSlot, Color(offset), 4);
  // For example, XYZ, diffuse and one set of two-float coordinates place position at 0, diffuse at
  // 12 and the coordinates at 16, giving a size of 24.
  for (UINT set = 0; set < sets; ++set) {
    GLint floats = TexCoordFloats(fvf, set);
    add(static_cast<VertexSlot>(kFirstTexCoordSlot + set), Floats(floats, offset), 4 * static_cast<UINT>(floats));
  }
  layout.size = offset;
  return layout;
}

VertexLayout DeclarationLayout(const std::vector<D_D3DVERTEXELEMENT9>& elements) {
  VertexLayout layout;
  UINT size = 0;
  for (const D_D3DVERTEXELEMENT9& element : elements) {
    // Stream 0xFF marks D3DDECL_END, and nothing after it is read.
    if (element.Stream == 0xFF) break;
    ElementType type = TypeOf(element.Type);
    // A stream of 16 or above, or a type GL cannot read, voids the whole layout, not just that
    // element.
    if (element.Stream >= kMaxVertexStreams || type.bytes == 0) return VertexLayout{};
    // Only stream 0's elements set the size, including elements that have no slot. A later element
    // in the same slot overwrites an earlier one.
    if (element.Stream == 0) size = std::max<UINT>(size, element.Offset + type.bytes);
    VertexSlot slot = SlotOf(element);
    if (slot == kVertexSlots) continue;
    layout.attributes[slot] = type.attribute;
    layout.attributes[slot].offset = element.Offset;
    layout.attributes[slot].stream = element.Stream;
    // The pretransformed flag follows whichever position element comes last.
    if (slot == kPositionSlot) layout.pretransformed = element.Usage == D_D3DDECLUSAGE_POSITIONT;
  }
  // A declaration without a position keeps size 0 and so cannot be drawn.
  if (layout.Has(kPositionSlot)) layout.size = size;
  return layout;
}

}  // namespace wqplat
