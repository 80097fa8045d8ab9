// The vertex buffer, index buffer and shader handle tables: deletion, data
// updates through the device object and the kept copy, and the device
// objects released and made again around a device rebuild.
#include "graphics/graphs/user_buffers.h"

#include <cstring>

#include "core/base/handle_slots.h"
#include "core/base/log_file.h"
#include "core/base/tracked_allocator.h"
#include "graphics/graphics_state.h"

namespace {

// These three tables are shared by every function below. The loops scan the slots up to each
// table's end mark.
UserHandleTable<VertexBufferRecord, kBufferSlotCount> g_vertexBuffers;
UserHandleTable<IndexBufferRecord, kBufferSlotCount> g_indexBuffers;
UserHandleTable<ShaderRecord, kShaderSlotCount> g_shaders;

// Every vertex buffer made here gets this FVF, whatever the record's stride.
constexpr DWORD kStandardVertexFvf = 0x2D2;

// What differs between vertex and index buffers.
template <typename DeviceBuffer>
struct BufferKind;

// The specialisations differ only in messages, table and creation call. Both create write-only
// buffers in the default pool, which is why their device objects are released and made again
// around a device rebuild.
template <>
struct BufferKind<D_IDirect3DVertexBuffer9> {
  static constexpr int kKind = kVertexBufferKind;
  static constexpr const char* kLockFailed = "頂点バッファのロックに失敗しました\n";
  static constexpr const char* kCreateFailed = "頂点バッファの作成に失敗しました\n";
  static auto& Table() { return g_vertexBuffers; }
  static D_IDirect3DVertexBuffer9* Create(UINT length) {
    return CreateDeviceVertexBuffer(length, D_D3DUSAGE_WRITEONLY, kStandardVertexFvf, D_D3DPOOL_DEFAULT);
  }
};

template <>
struct BufferKind<D_IDirect3DIndexBuffer9> {
  static constexpr int kKind = kIndexBufferKind;
  static constexpr const char* kLockFailed = "インデックスバッファのロックに失敗しました\n";
  static constexpr const char* kCreateFailed = "インデックスバッファの作成に失敗しました\n";
  static auto& Table() { return g_indexBuffers; }
  static D_IDirect3DIndexBuffer9* Create(UINT length) {
    return CreateDeviceIndexBuffer(length, D_D3DUSAGE_WRITEONLY, D_D3DFMT_INDEX16, D_D3DPOOL_DEFAULT);
  }
};

// Releases only the device object; the record and its kept data stay.
template <typename DeviceBuffer>
void ReleaseDeviceObject(UserBufferRecord<DeviceBuffer>* record) {
  ReleaseObject(&record->deviceBuffer);
}
void ReleaseDeviceObject(ShaderRecord* record) { ReleaseObject(&record->deviceShader); }

template <typename Record, int kSlots>
int DeleteFromTable(UserHandleTable<Record, kSlots>& table, int kind, int handle) {
  // The lookup checks the handle's kind and check value, so a stale or foreign handle gets -1.
  Record* record = FindSlotRecord(table.slots, kSlots, kind, handle);
  if (record == nullptr) return -1;
  // The device object is released before the record is freed. Deletion then clears the slot and
  // passes the slot and the end mark to LowerSlotHint.
  ReleaseDeviceObject(record);
  const int slot = handle & kHandleIndexMask;
  --table.live;
  table.slots[slot] = nullptr;
  LowerSlotHint(table.slots, slot, &table.end);
  TrackedFree(record);
  return 0;
}

template <typename Record, int kSlots>
int DeleteAllInTable(UserHandleTable<Record, kSlots>& table, int kind) {
  // Before graphics start, this deletes nothing and still returns 0.
  if (!IsGraphicsStarted()) return 0;
  // Walks down from the end mark, since each deletion may lower table.end.
  for (int slot = table.end - 1; slot >= 0; --slot) {
    // The handle is rebuilt from kind, check and slot so that DeleteFromTable's lookup accepts it.
    if (const Record* record = table.slots[slot])
      DeleteFromTable(table, kind, MakeSlotHandle(kind, record->check, slot));
  }
  return 0;
}

template <typename DeviceBuffer>
int SetBufferData(int first, const void* data, int count, int handle) {
  using Kind = BufferKind<DeviceBuffer>;
  auto& table = Kind::Table();
  UserBufferRecord<DeviceBuffer>* record = FindSlotRecord(table.slots, kBufferSlotCount, Kind::kKind, handle);
  // first + count is summed in 64 bits so that a large first cannot wrap past the check. With
  // count 100, first 90 takes up to 10 elements. A null data pointer is allowed only with count 0.
  if (record == nullptr || first < 0 || count < 0 || static_cast<std::int64_t>(first) + count > record->count ||
      (data == nullptr && count > 0))
    return -1;
  const std::size_t offset = static_cast<std::size_t>(first) * record->stride;
  const std::size_t bytes = static_cast<std::size_t>(count) * record->stride;
  // The device buffer is written first. If its lock fails, the kept copy is left unchanged and -1
  // is returned. Without a device buffer, only the kept copy is written.
  if (record->deviceBuffer != nullptr) {
    void* locked = nullptr;
    if (record->deviceBuffer->Lock(static_cast<UINT>(offset), static_cast<UINT>(bytes), &locked, 0) != 0)
      return LogWrite(Kind::kLockFailed), -1;
    std::memcpy(locked, data, bytes);
    record->deviceBuffer->Unlock();
  }
  // The kept copy is what CreateBufferObject loads into a new device buffer.
  if (bytes > 0) std::memcpy(static_cast<std::uint8_t*>(record->data) + offset, data, bytes);
  return 0;
}

template <typename DeviceBuffer>
int CreateBufferObject(UserBufferRecord<DeviceBuffer>* record) {
  using Kind = BufferKind<DeviceBuffer>;
  // When hardware buffers are unusable, this succeeds with no device buffer, and data lives only
  // in the kept copy.
  if (!Graphics().hardwareBuffersUsable) return 0;
  const auto length = static_cast<UINT>(static_cast<std::size_t>(record->count) * record->stride);
  record->deviceBuffer = Kind::Create(length);
  if (record->deviceBuffer == nullptr) return LogWrite(Kind::kCreateFailed), -1;
  // Fills the new buffer from the kept copy, looking the record up again by its handle.
  return SetBufferData<DeviceBuffer>(0, record->data, record->count, record->handle);
}

void CreateShaderObject(ShaderRecord* record) {
  D_IDirect3DDevice9* device = Device();
  // An existing shader object is kept. A failed creation leaves deviceShader null without logging.
  if (device == nullptr || record->deviceShader != nullptr) return;
  if (record->vertexFlag) {
    D_IDirect3DVertexShader9* shader = nullptr;
    if (device->CreateVertexShader(record->function, &shader) == 0) record->deviceShader = shader;
  } else {
    D_IDirect3DPixelShader9* shader = nullptr;
    if (device->CreatePixelShader(record->function, &shader) == 0) record->deviceShader = shader;
  }
}

template <typename Record, int kSlots, typename Visit>
void ForEachRecord(UserHandleTable<Record, kSlots>& table, Visit visit) {
  // Visits occupied slots below the end mark, in slot order.
  for (int slot = 0; slot < table.end; ++slot) {
    if (Record* record = table.slots[slot]) visit(record);
  }
}

}  // namespace

UserHandleTable<VertexBufferRecord, kBufferSlotCount>& VertexBufferTable() { return g_vertexBuffers; }
UserHandleTable<IndexBufferRecord, kBufferSlotCount>& IndexBufferTable() { return g_indexBuffers; }
UserHandleTable<ShaderRecord, kShaderSlotCount>& ShaderTable() { return g_shaders; }

int DeleteVertexBuffer(int handle) { return DeleteFromTable(g_vertexBuffers, kVertexBufferKind, handle); }
int DeleteIndexBuffer(int handle) { return DeleteFromTable(g_indexBuffers, kIndexBufferKind, handle); }
int DeleteShaderHandle(int handle) { return DeleteFromTable(g_shaders, kShaderKind, handle); }
int DeleteAllVertexBuffers() { return DeleteAllInTable(g_vertexBuffers, kVertexBufferKind); }
int DeleteAllIndexBuffers() { return DeleteAllInTable(g_indexBuffers, kIndexBufferKind); }
int DeleteAllShaderHandles() { return DeleteAllInTable(g_shaders, kShaderKind); }

int SetVertexBufferData(int first, const void* data, int count, int handle) {
  return SetBufferData<D_IDirect3DVertexBuffer9>(first, data, count, handle);
}

int SetIndexBufferData(int first, const void* data, int count, int handle) {
  return SetBufferData<D_IDirect3DIndexBuffer9>(first, data, count, handle);
}

D_IDirect3DVertexBuffer9* CreateDeviceVertexBuffer(UINT length, DWORD usage, DWORD fvf, D_D3DPOOL pool) {
  D_IDirect3DVertexBuffer9* buffer = nullptr;
  if (Device() == nullptr || Device()->CreateVertexBuffer(length, usage, fvf, pool, &buffer, nullptr) != 0)
    return nullptr;
  return buffer;
}

D_IDirect3DIndexBuffer9* CreateDeviceIndexBuffer(UINT length, DWORD usage, D_D3DFORMAT format, D_D3DPOOL pool) {
  D_IDirect3DIndexBuffer9* buffer = nullptr;
  if (Device() == nullptr || Device()->CreateIndexBuffer(length, usage, format, pool, &buffer, nullptr) != 0)
    return nullptr;
  return buffer;
}

int CreateVertexBufferObject(VertexBufferRecord* record) { return CreateBufferObject(record); }
int CreateIndexBufferObject(IndexBufferRecord* record) { return CreateBufferObject(record); }

// Records, handles and kept data survive, so RecreateAllUserBufferObjects can rebuild every object
// from them.
void ReleaseAllUserBufferObjects() {
  ForEachRecord(g_vertexBuffers, [](auto* record) { ReleaseDeviceObject(record); });
  ForEachRecord(g_indexBuffers, [](auto* record) { ReleaseDeviceObject(record); });
  ForEachRecord(g_shaders, [](auto* record) { ReleaseDeviceObject(record); });
}

// Buffer failures are logged per record and otherwise ignored; the walk goes on through every
// table.
void RecreateAllUserBufferObjects() {
  ForEachRecord(g_vertexBuffers, [](VertexBufferRecord* record) { CreateVertexBufferObject(record); });
  ForEachRecord(g_indexBuffers, [](IndexBufferRecord* record) { CreateIndexBufferObject(record); });
  ForEachRecord(g_shaders, [](ShaderRecord* record) { CreateShaderObject(record); });
}
