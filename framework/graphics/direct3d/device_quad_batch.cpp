// Writing quads into the vertex batch in its three screen formats.
#include "graphics/direct3d/device_quad_batch.h"

#include <cstring>

#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"

namespace {

struct ColorVertex {
  float x, y, z, rhw;
  DWORD diffuse;
};
struct TexturedVertex {
  float x, y, z, rhw;
  DWORD diffuse;
  float u, v;
};
// Two coordinate sets: u0/v0 take the blend graph's bu/bv and u1/v1 the graph's own u/v; the
// specular colour comes from the cache's blendSpecular.
struct BlendTexturedVertex {
  float x, y, z, rhw;
  DWORD diffuse, specular;
  float u0, v0, u1, v1;
};
// The sizes must match the strides that BatchStride gives for formats 0, 1 and 2, or vertices
// would be written across one another.
static_assert(sizeof(ColorVertex) == 20 && sizeof(TexturedVertex) == 28 && sizeof(BlendTexturedVertex) == 40);

template <typename Vertex>
void Store(std::uint8_t* out, const Vertex& vertex) {
  std::memcpy(out, &vertex, sizeof(Vertex));
}

// Format 0 is colour only, 1 adds one texture, and any other value writes the blend-textured
// layout; the caller passes the batch's current format.
void StoreCorner(std::uint8_t* out, int format, const QuadCorner& c, DWORD color) {
  if (format == 0) Store(out, ColorVertex{c.x, c.y, kDraw2DDepth, c.rhw, color});
  else if (format == 1) Store(out, TexturedVertex{c.x, c.y, kDraw2DDepth, c.rhw, color, c.u, c.v});
  else
    Store(out,
          BlendTexturedVertex{c.x, c.y, kDraw2DDepth, c.rhw, color, DeviceCache().blendSpecular, c.bu, c.bv, c.u, c.v});
}

// One axis of ClipQuadCorner.
void ClipAxis(float* position, float* texel, float* blendTexel, float low, float high, float texelStep,
              float blendStep) {
  // The position moves onto the nearer broken limit and each texture coordinate moves by the same
  // amount times its step: a position of 8 with low 10 and step 1/256 moves by 2, to 10, and its
  // texel by 2/256.
  float move = 0.0f;
  if (*position < low) move = low - *position;
  else if (*position > high) move = high - *position;
  else return;
  *position += move;
  *texel += move * texelStep;
  *blendTexel += move * blendStep;
}

}  // namespace

void ClipQuadCorner(QuadCorner* corner, const float area[4], const TexelsPerPixel& step) {
  ClipAxis(&corner->x, &corner->u, &corner->bu, area[0], area[2], step.u, step.bu);
  ClipAxis(&corner->y, &corner->v, &corner->bv, area[1], area[3], step.v, step.bv);
}

void AppendBatchQuad(const QuadCorner corners[4], DWORD color) {
  // The two triangles TL, TR, BL and BR, BL, TR share the TR-BL diagonal.
  static constexpr int kOrder[6] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight, kBottomLeft, kTopRight};
  std::uint8_t* out = ReserveBatchVertices(D_D3DPT_TRIANGLELIST, 6);
  const VertexBatch& batch = Batch();
  const int stride = BatchStride(batch.kind, batch.format);
  // Each corner is written at the batch's own stride, so the quad follows whatever vertex format
  // the batch holds.
  for (int i = 0; i < 6; ++i) StoreCorner(out + i * stride, batch.format, corners[kOrder[i]], color);
  CommitBatchVertices(6);
}

void SelectPieceTexture(const GraphTexturePiece& piece) {
  DeviceStateCache& c = DeviceCache();
  // The pending texture is set only when it differs, so a run of pieces on one texture keeps
  // adding to the same batch.
  if (c.texture != piece.entry->texture) SetPendingTexture(piece.entry->texture);
  if (c.blendStateDirty || c.textureChanged) SetupDeviceBlendState(1, 0, nullptr);
}

// Only the top-left corner, the top-right x and the bottom-left y are read: the piece is taken as
// an upright rectangle, and the bottom-right corner is built from those values.
void PieceCorners(const GraphTexturePiece& piece, QuadCorner corners[4]) {
  const float x0 = piece.vertices[kTopLeft][0], y0 = piece.vertices[kTopLeft][1];
  const float x1 = piece.vertices[kTopRight][0], y2 = piece.vertices[kBottomLeft][1];
  const float u0 = piece.vertices[kTopLeft][2], v0 = piece.vertices[kTopLeft][3];
  const float u1 = piece.vertices[kTopRight][2], v2 = piece.vertices[kBottomLeft][3];
  // The blend graph's coordinates are the corner's position scaled by BlendTextureSize[2] and [3].
  const float bw = BlendTextureSize[2], bh = BlendTextureSize[3];
  corners[kTopLeft] = {x0, y0, u0, v0, x0 * bw, y0 * bh};
  corners[kTopRight] = {x1, y0, u1, v0, x1 * bw, y0 * bh};
  corners[kBottomLeft] = {x0, y2, u0, v2, x0 * bw, y2 * bh};
  corners[kBottomRight] = {x1, y2, u1, v2, x1 * bw, y2 * bh};
}

// The first piece's texture, not the image's first: a graph cut from a
// bigger picture may start in any texture, and setting another one first
// would break the batch on every draw.
D_IDirect3DTexture9* FirstGraphTexture(const GraphRecord& graph) {
  return graph.pieceCount > 0 ? graph.pieces[0].entry->texture : nullptr;
}

// A lost device counts as not ready, even though the device object still exists.
bool DeviceReadyToDraw() { return Device() != nullptr && !Graphics().deviceLost; }
