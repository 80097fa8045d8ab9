// The device's stored state: render, stage and sampler states, transforms,
// viewport, material, lights, textures and the shader objects.
#include <algorithm>

#include "d3d9/device.h"
#include "d3d9/stored_object.h"
#include "d3d9/texture.h"

namespace wqplat {
namespace {

// Maps a transform type to where it is stored. Any type without a slot gives null, and callers
// turn that into D_D3DERR_INVALIDCALL.
D_D3DMATRIX* TransformSlot(DeviceState& state, D_D3DTRANSFORMSTATETYPE type) {
  switch (type) {
    case D_D3DTS_WORLD: return &state.world;
    case D_D3DTS_VIEW: return &state.view;
    case D_D3DTS_PROJECTION: return &state.projection;
    default:
      if (type >= D_D3DTS_TEXTURE0 && type <= D_D3DTS_TEXTURE7) {
        // Relies on TEXTURE0 through TEXTURE7 being consecutive values; for example, TEXTURE3 maps
        // to texture_transforms[3].
        return &state.texture_transforms[type - D_D3DTS_TEXTURE0];
      }
      return nullptr;
  }
}

// Stores `count` registers of `Width` components from `start`, refusing a
// range past the register file's end as Direct3D does.
template <std::size_t Width, typename Value>
HRESULT StoreRegisters(std::vector<Value>* registers, UINT limit, UINT start, const Value* data, UINT count) {
  // start < limit keeps limit - start from wrapping, and comparing count with it avoids an
  // overflowing start + count. For example, start 250 with count 10 against 256 fails because 10 >
  // 6. A count of 0 at a valid start passes and copies nothing.
  if (!data || start >= limit || count > limit - start) return D_D3DERR_INVALIDCALL;
  // The end is counted in components; for example, start 2, count 3 and Width 4 give (2 + 3) * 4 =
  // 20 values.
  const std::size_t end = (static_cast<std::size_t>(start) + count) * Width;
  // Storage grows only as far as the highest register written, and new entries are zeroed; it
  // never shrinks.
  if (registers->size() < end) registers->resize(end, Value{});
  std::copy_n(data, static_cast<std::size_t>(count) * Width, registers->begin() + start * Width);
  return D_D3D_OK;
}

// Registers never set read back as zero.
template <std::size_t Width, typename Value>
HRESULT LoadRegisters(const std::vector<Value>& registers, UINT limit, UINT start, Value* data, UINT count) {
  if (!data || start >= limit || count > limit - start) return D_D3DERR_INVALIDCALL;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count) * Width; ++i) {
    const std::size_t index = start * Width + i;
    // Components past the stored size read as zero.
    data[i] = index < registers.size() ? registers[index] : Value{};
  }
  return D_D3D_OK;
}

// Register counts of shader model 3.0, the most a program may address.
constexpr UINT kFloatRegisters = 256;
// Each integer register holds four ints, while each boolean register holds one BOOL.
constexpr UINT kIntRegisters = 16;
constexpr UINT kBoolRegisters = 16;

}  // namespace

HRESULT Device::SetRenderState(D_D3DRENDERSTATETYPE state, DWORD value) {
  // Only the state index is checked; the value is stored as given.
  if (state >= D_D3DRS_COUNT) return D_D3DERR_INVALIDCALL;
  state_.render[state] = value;
  return D_D3D_OK;
}

HRESULT Device::GetRenderState(D_D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= D_D3DRS_COUNT || !value) return D_D3DERR_INVALIDCALL;
  *value = state_.render[state];
  return D_D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D_D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= D_D3DMAXTEXTURESTAGES || type >= D_D3DTSS_COUNT) return D_D3DERR_INVALIDCALL;
  state_.stages[stage].states[type] = value;
  return D_D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D_D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= D_D3DMAXTEXTURESTAGES || type >= D_D3DTSS_COUNT || !value) {
    return D_D3DERR_INVALIDCALL;
  }
  *value = state_.stages[stage].states[type];
  return D_D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D_D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler >= D_D3DMAXTEXTURESTAGES || type >= D_D3DSAMP_COUNT) return D_D3DERR_INVALIDCALL;
  // The dirty flag is raised only when a value really changes, so setting the same value again
  // leaves it as it was.
  if (state_.samplers[sampler][type] != value) samplers_dirty_ = true;
  state_.samplers[sampler][type] = value;
  return D_D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D_D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (sampler >= D_D3DMAXTEXTURESTAGES || type >= D_D3DSAMP_COUNT || !value) {
    return D_D3DERR_INVALIDCALL;
  }
  *value = state_.samplers[sampler][type];
  return D_D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, D_IDirect3DBaseTexture9* texture) {
  if (stage >= D_D3DMAXTEXTURESTAGES) return D_D3DERR_INVALIDCALL;
  auto* binding = dynamic_cast<DeviceChildCount*>(texture);
  // The texture must be a DeviceChildCount, and null unbinds the stage. textures_ gets null for
  // anything that is not a Texture, even when the stage holds a binding.
  if (texture && !binding) return D_D3DERR_INVALIDCALL;
  Rebind(stage_bindings_[stage], binding);
  textures_[stage] = dynamic_cast<Texture*>(texture);
  return D_D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
  state_.fvf = fvf;
  // The FVF's layout replaces whatever layout is current; a vertex declaration set later replaces
  // it in turn.
  state_.layout = FvfLayout(fvf);
  return D_D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  if (!fvf) return D_D3DERR_INVALIDCALL;
  *fvf = state_.fvf;
  return D_D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, D_IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  auto* vertices = dynamic_cast<VertexBuffer*>(buffer);
  // Offset and stride are stored unchecked; a null buffer unbinds the stream.
  if (stream >= kMaxVertexStreams || (buffer && !vertices)) return D_D3DERR_INVALIDCALL;
  Rebind(streams_[stream].buffer, vertices);
  streams_[stream].offset = offset;
  streams_[stream].stride = stride;
  return D_D3D_OK;
}

HRESULT Device::SetTransform(D_D3DTRANSFORMSTATETYPE type, const D_D3DMATRIX* matrix) {
  D_D3DMATRIX* slot = TransformSlot(state_, type);
  if (!slot || !matrix) return D_D3DERR_INVALIDCALL;
  *slot = *matrix;
  return D_D3D_OK;
}

HRESULT Device::GetTransform(D_D3DTRANSFORMSTATETYPE type, D_D3DMATRIX* matrix) {
  D_D3DMATRIX* slot = TransformSlot(state_, type);
  if (!slot || !matrix) return D_D3DERR_INVALIDCALL;
  *matrix = *slot;
  return D_D3D_OK;
}

HRESULT Device::SetViewport(const D_D3DVIEWPORT9* viewport) {
  // The sums are done in 64 bits so X + Width cannot wrap. For example, X = 0xFFFFFFFF with Width
  // 2 would wrap to 1 in 32 bits and pass. The depth range is not checked.
  if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
      static_cast<std::uint64_t>(viewport->X) + viewport->Width > static_cast<std::uint64_t>(render_target_->width()) ||
      static_cast<std::uint64_t>(viewport->Y) + viewport->Height >
          static_cast<std::uint64_t>(render_target_->height())) {
    return D_D3DERR_INVALIDCALL;
  }
  state_.viewport = *viewport;
  return D_D3D_OK;
}

HRESULT Device::GetViewport(D_D3DVIEWPORT9* viewport) {
  if (!viewport) return D_D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return D_D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
  // An empty rectangle, with left equal to right, is accepted.
  if (!rect || rect->left > rect->right || rect->top > rect->bottom) return D_D3DERR_INVALIDCALL;
  state_.scissor = *rect;
  return D_D3D_OK;
}

HRESULT Device::SetMaterial(const D_D3DMATERIAL9* material) {
  if (!material) return D_D3DERR_INVALIDCALL;
  state_.material = *material;
  return D_D3D_OK;
}

HRESULT Device::GetMaterial(D_D3DMATERIAL9* material) {
  if (!material) return D_D3DERR_INVALIDCALL;
  *material = state_.material;
  return D_D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D_D3DLIGHT9* light) {
  // Any index is accepted. A new entry is value-initialized, so a light only set, never enabled,
  // starts disabled.
  if (!light || light->Type < D_D3DLIGHT_POINT || light->Type > D_D3DLIGHT_DIRECTIONAL) {
    return D_D3DERR_INVALIDCALL;
  }
  state_.lights[index].light = *light;
  return D_D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  // A light never set is Direct3D's default one: white, directional, shining
  // along +z. How many lights are on at once matters only when lighting
  // vertices, which the caps bound.
  auto [slot, added] = state_.lights.try_emplace(index);
  // The new entry is value-initialized, so every field of the default light that is not set here
  // is zero. An existing light keeps its values and only its enabled flag changes.
  if (added) {
    slot->second.light.Type = D_D3DLIGHT_DIRECTIONAL;
    slot->second.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    slot->second.light.Direction = {0.0f, 0.0f, 1.0f};
  }
  slot->second.enabled = enable != FALSE;
  return D_D3D_OK;
}

HRESULT Device::SetVertexDeclaration(D_IDirect3DVertexDeclaration9* declaration) {
  Rebind(vertex_declaration_, dynamic_cast<DeviceChildCount*>(declaration));
  auto* elements = dynamic_cast<VertexDeclaration*>(declaration);
  // A null or non-declaration object leaves an empty layout. state_.fvf is not touched, so GetFVF
  // still returns the last FVF code.
  state_.layout = elements ? DeclarationLayout(elements->items()) : VertexLayout{};
  return D_D3D_OK;
}

HRESULT Device::SetVertexShader(D_IDirect3DVertexShader9* shader) {
  Rebind(vertex_shader_, dynamic_cast<DeviceChildCount*>(shader));
  return D_D3D_OK;
}

HRESULT Device::SetPixelShader(D_IDirect3DPixelShader9* shader) {
  Rebind(pixel_shader_, dynamic_cast<DeviceChildCount*>(shader));
  return D_D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  // Float constants take four floats per register.
  return StoreRegisters<4>(&vertex_shader_constants_, kFloatRegisters, start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  return StoreRegisters<4>(&pixel_shader_constants_, kFloatRegisters, start, data, count);
}

HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  return StoreRegisters<4>(&vertex_shader_int_constants_, kIntRegisters, start, data, count);
}

HRESULT Device::GetVertexShaderConstantI(UINT start, int* data, UINT count) {
  return LoadRegisters<4>(vertex_shader_int_constants_, kIntRegisters, start, data, count);
}

HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  return StoreRegisters<1>(&vertex_shader_bool_constants_, kBoolRegisters, start, data, count);
}

HRESULT Device::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) {
  return LoadRegisters<1>(vertex_shader_bool_constants_, kBoolRegisters, start, data, count);
}

HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  return StoreRegisters<4>(&pixel_shader_int_constants_, kIntRegisters, start, data, count);
}

HRESULT Device::GetPixelShaderConstantI(UINT start, int* data, UINT count) {
  return LoadRegisters<4>(pixel_shader_int_constants_, kIntRegisters, start, data, count);
}

HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  return StoreRegisters<1>(&pixel_shader_bool_constants_, kBoolRegisters, start, data, count);
}

HRESULT Device::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) {
  return LoadRegisters<1>(pixel_shader_bool_constants_, kBoolRegisters, start, data, count);
}

}  // namespace wqplat
