// The vertex batch and the device's start state.
#include "graphics/direct3d/vertex_batch.h"

#include <cstring>

#include "core/window/window_system_state.h"
#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_scene.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"

namespace {

// One row per batch array: the FVF given to SetFVF, the bytes per vertex, and the array's size in
// bytes.
struct BatchRow {
  DWORD fvf;
  int stride;
  int arrayBytes;
};

// Rows by kind x 3 + format; both world formats share one array.
constexpr BatchRow kRows[6] = {
    {D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE, 20, 64500},
    {D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1, 28, 65520},
    {D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_SPECULAR | D_D3DFVF_TEX2, 40, 65520},
    {D_D3DFVF_XYZ | D_D3DFVF_DIFFUSE, 16, 65536},
    {D_D3DFVF_XYZ | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1, 24, 65536},
    {0, 0, 0},
};

// The backing stores are sized to rows 0 to 2 and to the world rows, which share g_worldArray.
alignas(16) std::uint8_t g_screenArray0[64500];
alignas(16) std::uint8_t g_screenArray1[65520];
alignas(16) std::uint8_t g_screenArray2[65520];
alignas(16) std::uint8_t g_worldArray[65536];

VertexBatch g_batch;

// World-kind vertices are drawn under this identity world, and the real world matrix is put back
// after the draw.
constexpr D_D3DMATRIX kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// This indexes both kRows and the batch arrays: kind 1 with format 1 gives row 4.
int Row() { return g_batch.kind * 3 + g_batch.format; }

// Primitives from a vertex count: 7 vertices give 3 as a line list, with the odd one ignored, and
// 5 as a strip or fan, the default case.
UINT PrimitiveCount(D_D3DPRIMITIVETYPE primitive, int vertices) {
  switch (primitive) {
    case D_D3DPT_POINTLIST: return static_cast<UINT>(vertices);
    case D_D3DPT_LINELIST: return static_cast<UINT>(vertices / 2);
    case D_D3DPT_LINESTRIP: return static_cast<UINT>(vertices - 1);
    case D_D3DPT_TRIANGLELIST: return static_cast<UINT>(vertices / 3);
    default: return static_cast<UINT>(vertices - 2);
  }
}

void DrawPending() {
  D_IDirect3DDevice9* device = Device();
  DeviceStateCache& cache = DeviceCache();
  // A scene is opened even when the state draws nothing, so every flush with vertices leaves one
  // open.
  if (!Graphics().inScene) {
    device->BeginScene();
    Graphics().inScene = 1;
  }
  if (cache.drawNothing) return;
  const BatchRow& row = kRows[Row()];
  // The FVF is sent only when it differs from the cached one.
  if (cache.fvf != row.fvf) {
    device->SetFVF(row.fvf);
    cache.fvf = row.fvf;
  }
  if (g_batch.kind == kBatchKindWorld) device->SetTransform(D_D3DTS_WORLD, &kIdentity);
  device->DrawPrimitiveUP(g_batch.primitive, PrimitiveCount(g_batch.primitive, g_batch.count), g_batch.arrays[Row()],
                          static_cast<UINT>(row.stride));
  if (g_batch.kind == kBatchKindWorld)
    device->SetTransform(D_D3DTS_WORLD, reinterpret_cast<const D_D3DMATRIX*>(GetWorldMatrix()));
}

// z 0.0 and rhw 1.0 in every screen vertex; specular white in format 2.
void FillConstantFields() {
  // Screen layouts keep x and y at bytes 0 and 4, z at 8, rhw at 12 and diffuse at 16; format 2
  // puts specular at 20.
  const float z = 0.0f;
  const float rhw = 1.0f;
  const std::uint32_t white = 0xFFFFFFFF;
  for (int format = 0; format < 3; ++format) {
    const BatchRow& row = kRows[format];
    // These fields are written once for every whole vertex in each array, so callers fill only the
    // rest. Row 0, for example, holds 64500 / 20 = 3225 vertices.
    for (int offset = 0; offset + row.stride <= row.arrayBytes; offset += row.stride) {
      std::uint8_t* vertex = g_batch.arrays[format] + offset;
      std::memcpy(vertex + 8, &z, 4);
      std::memcpy(vertex + 12, &rhw, 4);
      if (format == 2) std::memcpy(vertex + 20, &white, 4);
    }
  }
}

}  // namespace

VertexBatch& Batch() { return g_batch; }
int BatchCapacity(int kind, int format) {
  const BatchRow& row = kRows[kind * 3 + format];
  // This counts whole vertices per array: row 1 holds 65520 / 28 = 2340, and the empty row 5 gives
  // 0.
  return row.stride ? row.arrayBytes / row.stride : 0;
}
int BatchStride(int kind, int format) { return kRows[kind * 3 + format].stride; }
DWORD BatchFvf(int kind, int format) { return kRows[kind * 3 + format].fvf; }

int FlushVertexBatch() {
  if (!Device()) return -1;
  // While quitting, pending vertices are dropped without drawing, yet the count and write pointer
  // still reset.
  if (g_batch.count != 0 && !GetQuitFlag()) DrawPending();
  g_batch.count = 0;
  g_batch.write = g_batch.arrays[Row()];
  return 0;
}

std::uint8_t* ReserveBatchVertices(D_D3DPRIMITIVETYPE primitive, int count) {
  // Any pending world batch ends here, and the batch becomes screen kind. Because the test is >=,
  // the last slot is never filled: with capacity 2340 and 2338 pending, 2 more force a flush.
  if (g_batch.kind == kBatchKindWorld || g_batch.primitive != primitive ||
      g_batch.count + count >= BatchCapacity(g_batch.kind, g_batch.format)) {
    if (g_batch.count != 0) FlushVertexBatch();
    g_batch.count = 0;
    g_batch.kind = kBatchKindScreen;
    g_batch.write = g_batch.arrays[Row()];
    g_batch.primitive = primitive;
  }
  return g_batch.write;
}

void CommitBatchVertices(int count) {
  g_batch.count += count;
  // The pointer advances by the current row's stride, so the format must stay the same between
  // reserve and commit.
  g_batch.write += static_cast<std::ptrdiff_t>(count) * BatchStride(g_batch.kind, g_batch.format);
}

void SelectBatchFormat(int format) {
  g_batch.format = format;
  // The write pointer moves into the new format's array at count times its stride; vertices
  // already pending stay in the old array.
  g_batch.write = g_batch.arrays[Row()] + static_cast<std::ptrdiff_t>(g_batch.count) * kRows[Row()].stride;
}

int SetDeviceWorldMatrix(const D_D3DMATRIX* matrix) {
  // This bypasses the state cache and returns 0 with or without a device.
  if (Device()) Device()->SetTransform(D_D3DTS_WORLD, matrix);
  return 0;
}

int InitVertexBatchArrays() {
  D_IDirect3DDevice9* device = Device();
  // The arrays are bound before FillConstantFields, which writes through them.
  g_batch.arrays[0] = g_screenArray0;
  g_batch.arrays[1] = g_screenArray1;
  g_batch.arrays[2] = g_screenArray2;
  g_batch.arrays[3] = g_batch.arrays[4] = g_worldArray;
  g_batch.arrays[5] = nullptr;
  FillConstantFields();

  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  ResetDeviceStateCache(width, height);
  DeviceStateCache& cache = DeviceCache();
  for (int stage = 0; stage < kTextureStages; ++stage) {
    for (int c = 0; c < 3; ++c) {
      // A zero address mode in the cache becomes clamp, and all three modes of every stage are
      // sent.
      if (cache.address[stage][c] == 0) cache.address[stage][c] = D_D3DTADDRESS_CLAMP;
      device->SetSamplerState(stage, static_cast<D_D3DSAMPLERSTATETYPE>(D_D3DSAMP_ADDRESSU + c),
                              cache.address[stage][c]);
    }
  }
  g_batch.count = 0;
  SetDeviceTextureFilter(static_cast<int>(DrawMode));

  // FOGSTART and FOGEND take float bit patterns, here 0.0 and 1.0.
  static constexpr struct {
    D_D3DRENDERSTATETYPE state;
    DWORD value;
  } kStartStates[] = {
      {D_D3DRS_CULLMODE, D_D3DCULL_NONE},   {D_D3DRS_LIGHTING, TRUE},
      {D_D3DRS_SHADEMODE, D_D3DSHADE_FLAT}, {D_D3DRS_DITHERENABLE, FALSE},
      {D_D3DRS_SPECULARENABLE, TRUE},       {D_D3DRS_AMBIENTMATERIALSOURCE, 0},
      {D_D3DRS_NORMALIZENORMALS, TRUE},     {D_D3DRS_FOGENABLE, FALSE},
      {D_D3DRS_FOGVERTEXMODE, 0},           {D_D3DRS_FOGCOLOR, 0},
      {D_D3DRS_FOGSTART, 0x00000000u},      {D_D3DRS_FOGEND, 0x3F800000u},
  };
  for (const auto& start : kStartStates) device->SetRenderState(start.state, start.value);
  D_D3DMATERIAL9 material{};
  // The device's current material is read back and handed to SetCameraMaterial.
  device->GetMaterial(&material);
  SetCameraMaterial(material);

  g_batch.kind = kBatchKindScreen;
  // The batch starts on screen kind, format 1 (stride 28) and point lists, which matches the point
  // reserved below.
  g_batch.format = 1;
  g_batch.primitive = D_D3DPT_POINTLIST;
  g_batch.write = g_batch.arrays[Row()];
  g_batch.vertexColor = 0xFFFFFFFF;

  ReapplyDeviceState();
  if (!Graphics().inScene) {
    device->BeginScene();
    Graphics().inScene = 1;
  }
  SetupDeviceDrawState(nullptr, nullptr, 0);
  // One point at the origin, drawn by the next flush in the array's layout.
  std::uint8_t* vertex = ReserveBatchVertices(D_D3DPT_POINTLIST, 1);
  // Only x and y are written here; z and rhw come from FillConstantFields.
  const float origin[2] = {0.0f, 0.0f};
  std::memcpy(vertex, origin, sizeof(origin));
  CommitBatchVertices(1);
  return 0;
}
