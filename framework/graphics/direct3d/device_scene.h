// What the device code asks of the 3D scene: the world matrix and material
// it sends, and the lights it refreshes and reads back. Declared here for
// the device code below the scene; the scene3d room defines them.
#pragma once

#include "core/base/math_utils.h"
#include "platform/d3d9.h"

const Matrix4* GetWorldMatrix();
void SetCameraMaterial(const D_D3DMATERIAL9& material);
void SendMaterialToDevice();

int RefreshLights();
// The light in device slot 0..3 while it is enabled, else null.
const D_D3DLIGHT9* GetDeviceLightSlot(int slot);
// Type (1 point, 2 spot, 3 directional) of device light 0..2 while enabled, else 0.
int GetDeviceLightType(int slot);
// Forgets the lights, material and ambient colour sent (a new device has
// none of them).
void ResetDeviceLightCache();
