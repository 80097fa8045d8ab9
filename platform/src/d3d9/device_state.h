// The state a device keeps between calls, with Direct3D 9's initial values.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "d3d9/vertex_layout.h"
#include "platform/d3d9.h"

namespace wqplat {

struct TextureStage {
  std::array<DWORD, D_D3DTSS_COUNT> states{};
};

struct DeviceLight {
  D_D3DLIGHT9 light;
  bool enabled;
};

struct DeviceState {
  std::array<DWORD, D_D3DRS_COUNT> render{};
  std::array<TextureStage, D_D3DMAXTEXTURESTAGES> stages{};
  std::array<std::array<DWORD, D_D3DSAMP_COUNT>, D_D3DMAXTEXTURESTAGES> samplers{};
  D_D3DMATRIX world{}, view{}, projection{};
  std::array<D_D3DMATRIX, D_D3DMAXTEXTURESTAGES> texture_transforms{};
  D_D3DVIEWPORT9 viewport{};
  RECT scissor{};
  D_D3DMATERIAL9 material{};
  // Lights by index: any index, as Direct3D keeps them.
  std::map<DWORD, DeviceLight> lights;
  DWORD fvf = 0;
  // What draws read from each vertex: from the FVF code or the vertex
  // declaration, whichever was set last.
  VertexLayout layout;
};

// Direct3D 9's defaults; the viewport and scissor cover a target of the given size.
DeviceState InitialDeviceState(int target_width, int target_height);

}  // namespace wqplat
