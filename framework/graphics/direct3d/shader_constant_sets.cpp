// Shader constants: the framework's float constants, copied whether or not
// programmable shaders are in use, and the user's constant set that can
// take their place on the device.
#include <cstring>

#include "graphics/direct3d/cached_send.h"
#include "graphics/direct3d/shader_pack.h"
#include "graphics/graphics_state.h"

namespace {

// The program fills this set through UserShaderConstants, and it goes to the device in place of
// the framework's constants when ApplyShaderConstantSet turns it on.
UserShaderConstantSet g_userConstants;

bool ShadersOnDevice() { return Device() && UseProgrammableShader(); }

template <typename Value, int Registers, int Width, typename Send>
HRESULT SendRange(const ShaderConstantRange<Value, Registers, Width>& range, Send send) {
  // An empty range succeeds without a device call. The bound is tested as first > Registers -
  // count, so first plus count is never formed: with 8 registers and count 3, first 5 passes and 6
  // is refused.
  if (range.count <= 0) return S_OK;
  // The set is the program's: a range past its register file is refused,
  // never read beyond it.
  if (range.first < 0 || range.first > Registers - range.count) return D_D3DERR_INVALIDCALL;
  return send(static_cast<UINT>(range.first), &range.values[range.first][0], static_cast<UINT>(range.count));
}

HRESULT SendUserSet() {
  D_IDirect3DDevice9* device = Device();
  const UserShaderConstantSet& u = g_userConstants;
  // All six ranges are sent even after one fails; the loop below then returns the first failure in
  // this order.
  const HRESULT results[] = {
      SendRange(u.vertexFloat,
                [&](UINT f, const float* v, UINT n) { return device->SetVertexShaderConstantF(f, v, n); }),
      SendRange(u.vertexInt, [&](UINT f, const int* v, UINT n) { return device->SetVertexShaderConstantI(f, v, n); }),
      SendRange(u.vertexBool, [&](UINT f, const BOOL* v, UINT n) { return device->SetVertexShaderConstantB(f, v, n); }),
      SendRange(u.pixelFloat, [&](UINT f, const float* v, UINT n) { return device->SetPixelShaderConstantF(f, v, n); }),
      SendRange(u.pixelInt, [&](UINT f, const int* v, UINT n) { return device->SetPixelShaderConstantI(f, v, n); }),
      SendRange(u.pixelBool, [&](UINT f, const BOOL* v, UINT n) { return device->SetPixelShaderConstantB(f, v, n); }),
  };
  for (HRESULT result : results)
    if (FAILED(result)) return result;
  return S_OK;
}

// The user set may have written over the fog bool registers too, so they
// go back with the float registers.
HRESULT SendFrameworkSet() {
  const DeviceStateCache& c = DeviceCache();
  // The whole framework copies go back from register 0, overwriting any registers the user set
  // used.
  const HRESULT vertex = Device()->SetVertexShaderConstantF(0, &c.vertexConstants[0][0], kVertexConstantRegisters);
  const HRESULT pixel = Device()->SetPixelShaderConstantF(0, &c.pixelConstants[0][0], kPixelConstantRegisters);
  const int fog = SendFogBoolRegisters(c.fogMode);
  // A vertex failure wins over a pixel one, and a nonzero fog result becomes D_D3DERR_INVALIDCALL.
  return FAILED(vertex) ? vertex : FAILED(pixel) ? pixel : fog != 0 ? D_D3DERR_INVALIDCALL : S_OK;
}

template <int Registers>
int CopyAndSend(float (*copies)[4], int first, int count, const float* values,
                HRESULT (D_IDirect3DDevice9::*send)(UINT, const float*, UINT)) {
  // This is the same bound as SendRange, but a count of 0 passes and copies nothing; a refused
  // range leaves the copies unchanged.
  if (first < 0 || count < 0 || first > Registers - count) return -1;
  // The copy is kept even when shaders are off, so SendFrameworkSet can put it back later.
  std::memcpy(copies[first], values, sizeof(float) * 4 * count);
  if (!ShadersOnDevice()) return 0;
  // Switching back to the framework set resends every framework register first. The flush then
  // draws batched vertices before these registers change.
  if (DeviceCache().userConstantSetOn) ApplyShaderConstantSet(0);
  FlushVertexBatch();
  return FAILED((Device()->*send)(first, values, count)) ? -1 : 0;
}

}  // namespace

UserShaderConstantSet& UserShaderConstants() { return g_userConstants; }

int SetVertexShaderConstants(int first, int count, const float* values) {
  return CopyAndSend<kVertexConstantRegisters>(DeviceCache().vertexConstants, first, count, values,
                                               &D_IDirect3DDevice9::SetVertexShaderConstantF);
}

int SetPixelShaderConstants(int first, int count, const float* values) {
  return CopyAndSend<kPixelConstantRegisters>(DeviceCache().pixelConstants, first, count, values,
                                              &D_IDirect3DDevice9::SetPixelShaderConstantF);
}

// Any nonzero userSet counts as 1; SendCached weighs it against userConstantSetOn, and the lambda
// sends the chosen set whole.
int ApplyShaderConstantSet(int userSet) {
  if (!ShadersOnDevice()) return 0;
  const int flag = userSet ? 1 : 0;
  return SendCached(&DeviceCache().userConstantSetOn, flag, [&] { return flag ? SendUserSet() : SendFrameworkSet(); });
}

int SendFogBoolRegisters(int fogMode) {
  if (!ShadersOnDevice()) return 0;
  // Registers 0 to 3 follow fogMode: 1 gives false, true, false, true; 3 gives true, false, false,
  // true; 0 makes all four false.
  const BOOL registers[4] = {fogMode == 3, fogMode == 1, fogMode == 2, fogMode != 0};
  return FAILED(Device()->SetVertexShaderConstantB(0, registers, 4)) ? -1 : 0;
}
