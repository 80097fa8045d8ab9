// Draws a grid of pre-transformed vertices as joined triangle strips.
#include <cstdint>

#include "graphics/direct3d/cached_send.h"
#include "graphics/graphics_state.h"

namespace {

// A strip is drawn and a new one started before the next row pair would push the gathered indices
// past this count; the pair after the break starts fresh, with no joining indices.
constexpr int kMaxIndices = 1000;
// 28 bytes is the XYZRHW position (16), the diffuse colour (4) and one pair of texture coordinates
// (8), the layout kGridFvf declares.
constexpr UINT kGridVertexStride = 28;
constexpr DWORD kGridFvf = D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1;

void DrawStrip(const std::uint16_t* indices, int count, const void* vertices, int vertexCount) {
  if (count < 3) return;
  // A strip of n indices makes n - 2 triangles; the vertex range given is the whole grid, since
  // indices of a later row pair reach past the rows drawn earlier.
  Device()->DrawIndexedPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(vertexCount),
                                   static_cast<UINT>(count - 2), indices, D_D3DFMT_INDEX16, vertices,
                                   kGridVertexStride);
}

}  // namespace

// Vertices are row by row, `columns` to a row. Each pair of neighbouring rows becomes a zigzag of
// lower-row then upper-row indices. Gives 0 without a device (nothing is drawn) and -1 for fewer
// than two columns or rows.
int DrawDeviceIndexedVertices(int columns, const void* vertices, int rows) {
  if (!Device()) return 0;
  if (columns < 2 || rows < 2) return -1;
  // Queued batch vertices use the batch's own vertex format, so they go out before the FVF
  // changes.
  FlushVertexBatch();
  DeviceStateCache& cache = DeviceCache();
  if (cache.fvf != kGridFvf) {
    Device()->SetFVF(kGridFvf);
    cache.fvf = kGridFvf;
  }
  const int vertexCount = columns * rows;
  std::uint16_t indices[kMaxIndices + 2];
  int count = 0;
  for (int row = 0; row + 1 < rows; ++row) {
    // A joined row pair repeats the last index and its own first one.
    const int needed = 2 * columns + (count > 0 ? 2 : 0);
    if (count + needed > kMaxIndices) {
      DrawStrip(indices, count, vertices, vertexCount);
      count = 0;
    }
    const int base = row * columns;
    // Repeating the last index and the next pair's first one adds degenerate triangles that join
    // the pairs into one strip. With 3 columns: row 0 gives 3,0,4,1,5,2, then 2,6 join it to
    // 6,3,7,4,8,5, so 14 indices and 12 triangles, 4 of them empty.
    if (count > 0) {
      indices[count] = indices[count - 1];
      ++count;
      indices[count++] = static_cast<std::uint16_t>(base + columns);
    }
    for (int column = 0; column < columns; ++column) {
      indices[count++] = static_cast<std::uint16_t>(base + columns + column);
      indices[count++] = static_cast<std::uint16_t>(base + column);
    }
  }
  DrawStrip(indices, count, vertices, vertexCount);
  return 0;
}
