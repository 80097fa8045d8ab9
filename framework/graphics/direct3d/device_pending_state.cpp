// Blend inputs that are only recorded: the blend set-up of the next draw
// turns them into device state in one pass.
#include "graphics/direct3d/cached_send.h"

namespace {
DeviceStateCache& Cache() { return DeviceCache(); }
}  // namespace

// Nothing changes unless a value differs or DeviceStateResend forces a resend. Otherwise the batch
// is flushed first, as its queued vertices belong to the old state, and blendStateDirty makes the
// next blend set-up rebuild. Always gives 0.
int SetPendingBlendState(int blendMode, int alphaChannel, int alphaTest) {
  DeviceStateCache& c = Cache();
  if (!DeviceStateResend && c.blendMode == blendMode && c.blendAlphaChannel == alphaChannel &&
      c.blendAlphaTest == alphaTest)
    return 0;
  FlushVertexBatch();
  c.blendMode = blendMode;
  c.blendAlphaChannel = alphaChannel;
  c.blendAlphaTest = alphaTest;
  c.blendStateDirty = 1;
  return 0;
}

int SetPendingBlendExtra(int first, int second) {
  DeviceStateCache& c = Cache();
  if (!DeviceStateResend && c.alphaTestOverride[0] == first && c.alphaTestOverride[1] == second) return 0;
  FlushVertexBatch();
  c.alphaTestOverride[0] = first;
  c.alphaTestOverride[1] = second;
  c.blendStateDirty = 1;
  return 0;
}

int SetPendingTexture(D_IDirect3DBaseTexture9* texture) {
  DeviceStateCache& c = Cache();
  if (!DeviceStateResend && c.texture == texture) return 0;
  FlushVertexBatch();
  // Only a switch between no texture and some texture dirties the blend set-up; swapping one
  // texture for another sets textureChanged alone.
  if ((c.texture == nullptr) != (texture == nullptr)) c.blendStateDirty = 1;
  c.texture = texture;
  c.textureChanged = 1;
  return 0;
}

int SetPendingBlendTexture(D_IDirect3DBaseTexture9* texture, int param, int extra) {
  DeviceStateCache& c = Cache();
  // A -1 for param or extra keeps the cached value, so a caller can change only the texture.
  const int newParam = param == -1 ? c.blendTextureParam : param;
  const int newExtra = extra == -1 ? c.blendTextureExtra : extra;
  if (!DeviceStateResend && c.blendTexture == texture && c.blendTextureParam == newParam &&
      c.blendTextureExtra == newExtra)
    return 0;
  FlushVertexBatch();
  c.blendTexture = texture;
  c.blendTextureParam = newParam;
  c.blendTextureExtra = newExtra;
  c.blendStateDirty = 1;
  return 0;
}
