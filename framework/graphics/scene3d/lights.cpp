// The light table: light handles, their records, and sending the enabled
// lights to the device's light slots.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/base/fatal_exit.h"
#include "core/base/tracked_allocator.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/graphics_state.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/scene3d/device_lights.h"

namespace {

// Table size; FindLight refuses any slot at or past it, although the handle keeps 16 bits for the
// slot.
constexpr int kLightSlots = 4096;
// Check values cycle from 0 to 2047, filling the 11 bits from bit 16 that FindLight reads back
// with (handle >> 16) & 0x7FF.
constexpr int kCheckRange = 2048;
// Kind bits in bits 27 to 30; FindLight masks with 0x78000000 and compares against this value.
constexpr int kLightKind = 0x48000000;
// GetDeviceLightSlot answers only for device indices 0 to 3, even when RefreshLights gives out
// higher indices.
constexpr int kDeviceLightSlots = 4;

struct LightRecord {
  int check;
  int handle;
  D_D3DLIGHT9 light;  // the type and the Direct3D values in their order
  // -1 until RefreshLights gives the light an index; a disabled light keeps its old index, so
  // LightInDeviceSlot also checks enabled.
  int deviceIndex;
  int enabled;
  // Set at creation and cleared once RefreshLights has sent the light to the device.
  int changed;
};

struct LightTable {
  LightRecord* slots[kLightSlots];
  int count;
  // One past the highest slot in use; every scan stops here.
  int highWater;
  int checkCounter;
  int changed;
  // Forces RefreshLights to resend every enabled light even if its index did not move.
  int allChanged;
  int deviceLightsUsed;
  // Last device index sent by the previous refresh. It starts at 0, so a first refresh with no
  // lights disables index 0.
  int highestDeviceIndex;
  int defaultLight = -1;
};

LightTable g_lights;

LightRecord* FindLight(int handle) {
  // A negative handle has bit 31 set and is refused. Example: 0x48000000 | 5 << 16 | 3 names slot
  // 3 and needs check 5.
  if (handle < 0 || (handle & 0x78000000) != kLightKind) return nullptr;
  const int slot = handle & 0xFFFF;
  if (slot >= kLightSlots) return nullptr;
  LightRecord* record = g_lights.slots[slot];
  if (record == nullptr || record->check != ((handle >> 16) & 0x7FF)) return nullptr;
  return record;
}

// -1 when the table is full.
int AllocLightHandle() {
  // Slots are taken from the high-water mark upwards; only after that reaches the table end are
  // freed slots searched for from 0.
  int slot = g_lights.highWater;
  if (slot >= kLightSlots) {
    for (slot = 0; slot < kLightSlots && g_lights.slots[slot]; ++slot) {
    }
    if (slot == kLightSlots) return -1;
  }
  // The record is zeroed, so Type and any field not set below stay 0 until a creator such as
  // CreateDirectionalLight fills them.
  auto* record = static_cast<LightRecord*>(TrackedAllocZero(sizeof(LightRecord), "", 0));
  if (record == nullptr) FatalErrorFormat("ライト用のメモリの確保に失敗しました");
  record->light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  record->light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
  record->light.Ambient = {0.33f, 0.33f, 0.33f, 0.33f};
  record->light.Range = 2000.0f;
  record->light.Falloff = 1.0f;
  record->light.Attenuation0 = 0.1f;
  record->light.Theta = 2.0f;
  record->light.Phi = 2.0f;
  record->deviceIndex = -1;
  record->check = g_lights.checkCounter;
  // After 2048 allocations the counter comes round, so a handle left over from a freed slot can
  // match again.
  g_lights.checkCounter = (g_lights.checkCounter + 1) % kCheckRange;
  record->handle = kLightKind | record->check << 16 | slot;
  record->enabled = 1;
  record->changed = 1;
  g_lights.slots[slot] = record;
  ++g_lights.count;
  if (slot >= g_lights.highWater) g_lights.highWater = slot + 1;
  // RefreshLights then packs device indices again.
  g_lights.changed = 1;
  return record->handle;
}

const LightRecord* LightInDeviceSlot(int slot) {
  // The first enabled record carrying that device index, in slot order.
  for (int i = 0; i < g_lights.highWater; ++i) {
    const LightRecord* record = g_lights.slots[i];
    if (record && record->enabled && record->deviceIndex == slot) return record;
  }
  return nullptr;
}

}  // namespace

int CreateDirectionalLight(float x, float y, float z) {
  const int handle = AllocLightHandle();
  if (handle == -1) return -1;
  // Cannot be null: the handle was just built from this record's slot and check.
  LightRecord* record = FindLight(handle);
  record->light.Type = D_D3DLIGHT_DIRECTIONAL;
  const float length = std::sqrt(x * x + y * y + z * z);
  record->light.Direction = {x / length, y / length, z / length};
  return handle;
}

void CreateDefaultLight() {
  // Creates a light only when the stored handle no longer names a live light; (1, -1, 1)
  // normalises to about (0.577, -0.577, 0.577).
  if (FindLight(g_lights.defaultLight) == nullptr) g_lights.defaultLight = CreateDirectionalLight(1.0f, -1.0f, 1.0f);
}

int DeleteLight(int handle) {
  LightRecord* record = FindLight(handle);
  if (record == nullptr) return -1;
  const int slot = handle & 0xFFFF;
  --g_lights.count;
  g_lights.slots[slot] = nullptr;
  // Trailing empty slots are trimmed only when the last used slot is freed. Example: slots 0, 1
  // and 3 used, highWater 4; deleting slot 3 leaves 2.
  if (slot == g_lights.highWater - 1)
    while (g_lights.highWater > 0 && g_lights.slots[g_lights.highWater - 1] == nullptr) --g_lights.highWater;
  TrackedFree(record);
  g_lights.changed = 1;
  return 0;
}

int DeleteAllLights(int includingDefault) {
  for (int slot = 0; slot < g_lights.highWater; ++slot) {
    const LightRecord* record = g_lights.slots[slot];
    // With includingDefault 0, the light named by defaultLight survives.
    if (record && (includingDefault || record->handle != g_lights.defaultLight)) DeleteLight(record->handle);
  }
  if (includingDefault) g_lights.defaultLight = -1;
  return 0;
}

int RefreshLights() {
  // Lighting enable is sent on every call, even when no light changed.
  SetLightingEnable(DeviceCache().lighting);
  if (!g_lights.changed && !g_lights.allChanged) return 0;
  int next = 0;
  // Indices go to directional lights first, then spot lights, then point lights, in slot order
  // within each type. Example: a point light in slot 0 and a directional light in slot 2 get
  // indices 1 and 0.
  for (int type : {D_D3DLIGHT_DIRECTIONAL, D_D3DLIGHT_SPOT, D_D3DLIGHT_POINT}) {
    for (int slot = 0; slot < g_lights.highWater; ++slot) {
      LightRecord* record = g_lights.slots[slot];
      if (record == nullptr || !record->enabled || record->light.Type != static_cast<D_D3DLIGHTTYPE>(type)) continue;
      const int index = next++;
      // A light is resent only if its index moved, it changed, or all lights are marked.
      if (record->deviceIndex != index || record->changed || g_lights.allChanged) {
        SetDeviceLight(index, record->light);
        SetDeviceLightEnable(index, 1);
        record->changed = 0;
      }
      record->deviceIndex = index;
    }
  }
  // Disables indices used last time but not now. Example: three lights before and two now disables
  // index 2.
  for (int index = next; index <= g_lights.highestDeviceIndex; ++index) SetDeviceLightEnable(index, 0);
  g_lights.deviceLightsUsed = next;
  g_lights.highestDeviceIndex = next - 1;
  g_lights.changed = 0;
  g_lights.allChanged = 0;
  return 0;
}

void MarkAllLightsChanged() { g_lights.allChanged = 1; }

const D_D3DLIGHT9* GetDeviceLightSlot(int slot) {
  if (slot < 0 || slot >= kDeviceLightSlots) return nullptr;
  const LightRecord* record = LightInDeviceSlot(slot);
  return record ? &record->light : nullptr;
}

int GetDeviceLightType(int slot) {
  const D_D3DLIGHT9* light = GetDeviceLightSlot(slot);
  // 0 when no enabled light holds that device index.
  return light ? static_cast<int>(light->Type) : 0;
}

int GetLightCount() { return g_lights.count; }
