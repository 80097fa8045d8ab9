// Cached setters of render states: lighting, Z, fill, cull, shading,
// material sources and fog.
#include "graphics/direct3d/cached_send.h"
#include "graphics/direct3d/shader_pack.h"
#include "graphics/graphics_state.h"

namespace {

DeviceStateCache& Cache() { return DeviceCache(); }

// The DWORD is both the cached copy and the value sent, so the cache holds exactly what the device
// was given.
int SendState(DWORD* copy, DWORD value, D_D3DRENDERSTATETYPE state) {
  return SendCached(copy, value, [&] { return Device()->SetRenderState(state, value); });
}

// The cache keeps the caller's flag while the device gets the translated value.
// SetDeviceCullMode(2) caches 2 and sends D_D3DCULL_CW, so a later call with 2 compares against
// the stored flag.
int SendFlag(int* copy, int flag, D_D3DRENDERSTATETYPE state, DWORD value) {
  return SendCached(copy, flag, [&] { return Device()->SetRenderState(state, value); });
}

// Float render states such as fog start, end and density are passed as a DWORD with the same bits,
// so 1.0f becomes 0x3F800000.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Vertex register 10: what the shaders need to compute fog.
void SendFogConstants() {
  DeviceStateCache& c = Cache();
  // With start 10 and end 50 the range is 40, which gives 1.25 and -0.025. Then c.x + z * c.y
  // equals (end - z) / range, which is 0.5 at z = 30.
  const float range = c.fogEnd - c.fogStart;
  const float constants[4] = {c.fogEnd / range, -1.0f / range, c.fogDensity, 2.7182817f};
  // The values are read from the cache, so callers store the new fog values before this runs.
  SetVertexShaderConstants(10, 1, constants);
}

}  // namespace

// The cache compares the raw int, so 1 followed by 2 sends again even though both send TRUE. The
// value is stored before ComputeShaderIndex runs.
int SetLightingEnable(int enable) {
  if (!Device()) return 0;
  if (!DeviceStateResend && Cache().lighting == enable) return 0;
  Cache().lighting = enable;
  ComputeShaderIndex();
  return FAILED(Device()->SetRenderState(D_D3DRS_LIGHTING, enable ? TRUE : FALSE)) ? -1 : 0;
}

int SetDeviceZEnable(int flag) {
  if (!Device()) return -1;
  // Only 1 enables Z. Any other flag, 2 included, is cached as given but sends FALSE.
  return SendFlag(&Cache().zEnable, flag, D_D3DRS_ZENABLE, flag == 1 ? TRUE : FALSE);
}

int SetDeviceZWriteEnable(int value) {
  if (!Device()) return -1;
  return SendState(&Cache().zWrite, static_cast<DWORD>(value), D_D3DRS_ZWRITEENABLE);
}

int SetDeviceZFunc(int value) {
  if (!Device()) return -1;
  return SendState(&Cache().zFunc, static_cast<DWORD>(value), D_D3DRS_ZFUNC);
}

int SetDeviceDepthBias(int value) {
  if (!Device()) return -1;
  return SendState(&Cache().depthBias, static_cast<DWORD>(value), D_D3DRS_DEPTHBIAS);
}

int SetDeviceFillMode(int value) {
  if (!Device()) return -1;
  return SendState(&Cache().fillMode, static_cast<DWORD>(value), D_D3DRS_FILLMODE);
}

int SetDeviceShadeMode(int value) {
  if (!Device()) return -1;
  return SendState(&Cache().shadeMode, static_cast<DWORD>(value), D_D3DRS_SHADEMODE);
}

int SetDeviceCullMode(int mode) {
  if (!Device()) return 0;
  // 0 gives none, 2 gives clockwise, and every other mode, 1 included, gives counter-clockwise.
  const DWORD cull = mode == 0 ? D_D3DCULL_NONE : mode == 2 ? D_D3DCULL_CW : D_D3DCULL_CCW;
  return SendFlag(&Cache().cullMode, mode, D_D3DRS_CULLMODE, cull);
}

int SetDeviceDiffuseMaterialSource(int flag) {
  if (!Device()) return 0;
  // A nonzero flag takes the diffuse colour from the vertex's first colour, and zero takes it from
  // the material.
  return SendFlag(&Cache().diffuseMaterialSource, flag, D_D3DRS_DIFFUSEMATERIALSOURCE,
                  flag ? D_D3DMCS_COLOR1 : D_D3DMCS_MATERIAL);
}

int SetDeviceSpecularMaterialSource(int flag) {
  if (!Device()) return 0;
  return SendFlag(&Cache().specularMaterialSource, flag, D_D3DRS_SPECULARMATERIALSOURCE,
                  flag ? D_D3DMCS_COLOR2 : D_D3DMCS_MATERIAL);
}

// The shader indexes follow the new fog state, so it is stored first.
int SetDeviceFogEnable(int flag) {
  if (!Device()) return 0;
  if (!DeviceStateResend && Cache().fogEnable == flag) return 0;
  FlushVertexBatch();
  Cache().fogEnable = flag;
  ComputeShaderIndex();
  return FAILED(Device()->SetRenderState(D_D3DRS_FOGENABLE, flag ? TRUE : FALSE)) ? -1 : 0;
}

int SetDeviceFogMode(int mode) {
  if (!Device()) return -1;
  if (!DeviceStateResend && Cache().fogMode == mode) return 0;
  FlushVertexBatch();
  // The bool registers are sent from the argument before the cache changes. The raw mode then goes
  // to the vertex fog render state.
  SendFogBoolRegisters(mode);
  Cache().fogMode = mode;
  ComputeShaderIndex();
  return FAILED(Device()->SetRenderState(D_D3DRS_FOGVERTEXMODE, static_cast<DWORD>(mode))) ? -1 : 0;
}

int SetDeviceFogColor(DWORD color) {
  if (!Device()) return -1;
  return SendState(&Cache().fogColor, color, D_D3DRS_FOGCOLOR);
}

int SetDeviceFogStartEnd(float start, float end) {
  if (!Device()) return -1;
  // This flushes even when neither value changed. Each value is compared on its own, and both are
  // stored before SendFogConstants reads them from the cache.
  FlushVertexBatch();
  DeviceStateCache& c = Cache();
  const bool startChanged = DeviceStateResend || c.fogStart != start;
  const bool endChanged = DeviceStateResend || c.fogEnd != end;
  c.fogStart = start;
  c.fogEnd = end;
  if (startChanged) Device()->SetRenderState(D_D3DRS_FOGSTART, FloatBits(start));
  if (endChanged) Device()->SetRenderState(D_D3DRS_FOGEND, FloatBits(end));
  if (startChanged || endChanged) SendFogConstants();
  // Returns 0 whatever the device calls return.
  return 0;
}

int SetDeviceFogDensity(float density) {
  if (!Device()) return -1;
  if (!DeviceStateResend && Cache().fogDensity == density) return 0;
  FlushVertexBatch();
  // Stored first because SendFogConstants puts fogDensity in the register's third component.
  Cache().fogDensity = density;
  SendFogConstants();
  return FAILED(Device()->SetRenderState(D_D3DRS_FOGDENSITY, FloatBits(density))) ? -1 : 0;
}
