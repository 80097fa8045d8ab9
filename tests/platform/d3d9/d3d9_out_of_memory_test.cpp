// Running out of memory while the device or its resources are made: each
// allocation in turn fails, and every call answers with a failure code and
// nothing made (no object, no OpenGL texture), leaving the device and its
// Direct3D object as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "d3d9/gl_core.h"
#include "d3d9_test_support.h"
#include "support/allocation_failure/failing_allocations.h"

namespace {

using wqtest::SweepAllocationFailures;

// Both codes count as out of memory, so the check accepts a refusal for lack of either system
// memory or video memory.
bool IsOutOfMemory(HRESULT result) { return result == E_OUTOFMEMORY || result == D_D3DERR_OUTOFVIDEOMEMORY; }

// The references an object holds now.
ULONG References(IUnknown* object) {
  // AddRef then Release leaves the count as it was, and Release returns that count, so the object
  // is read without being changed.
  object->AddRef();
  return object->Release();
}

// The OpenGL textures alive in the device's context (made current by a
// clear), found by name: every name the driver gave out is small.
int LiveGlTextures(D_IDirect3DDevice9* device) {
  // Only names 1 to 4096 are asked about; a texture named above that would go uncounted.
  constexpr GLuint kNamesSearched = 4096;
  // The clear makes the device's context current so that glIsTexture asks that context; the count
  // is only ever compared with another count from this function.
  device->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0, 1.0f, 0);
  int live = 0;
  // The search starts at 1 because 0 is never an OpenGL texture name.
  for (GLuint name = 1; name <= kNamesSearched; ++name) live += glIsTexture(name) ? 1 : 0;
  return live;
}

// What a run that had an allocation fail must show: an out-of-memory code,
// nothing made, and the object that would have held it as it was.
void ExpectRefused(HRESULT result, const void* made, IUnknown* owner, ULONG owner_references) {
  EXPECT_TRUE(IsOutOfMemory(result)) << std::hex << result;
  EXPECT_EQ(made, nullptr);
  // The owner's count must equal the one taken before the sweep, so a refused call may not keep a
  // reference on it.
  EXPECT_EQ(References(owner), owner_references);
}

class D3d9OutOfMemoryTest : public wqtest::D3d9DeviceTest {};

TEST_F(D3d9OutOfMemoryTest, CreateDeviceFailsWithACodeAtEachAllocationAndThenWorks) {
  // The fixture's device goes first so every run creates a device from nothing; 0 shows nothing
  // else still held it.
  ASSERT_EQ(device_->Release(), 0u);
  device_ = nullptr;
  // Taken once, before any run, and checked against the Direct3D object after each failed run.
  const ULONG direct3d_references = References(direct3d_);
  HRESULT result = D_D3D_OK;
  // The first lambda is the action and the second the check, told whether an allocation was made
  // to fail in that run; the asserts after the sweep expect result and device_ to hold a
  // successful creation.
  const int failing_runs = SweepAllocationFailures(
      [&] {
        D_D3DPRESENT_PARAMETERS parameters = Parameters();
        result = direct3d_->CreateDevice(0, D_D3DDEVTYPE_HAL, window_, D_D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                         &parameters, &device_);
      },
      [&](bool failed) {
        // Runs with no failure are not checked here; the device they made is checked after the
        // sweep.
        if (failed) ExpectRefused(result, device_, direct3d_, direct3d_references);
      });
  // At least one failing run shows that creation allocates and that the sweep reached those
  // allocations.
  EXPECT_GT(failing_runs, 0);
  ASSERT_EQ(result, D_D3D_OK);
  ASSERT_NE(device_, nullptr);
  // A clear and a present show the device made after the failures works, not only that it exists.
  EXPECT_EQ(device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D_D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3D_OK);
}

// One kind of object to sweep: name labels the test instance, and create makes the object into an
// IUnknown out parameter and returns the call's code.
struct CreationCase {
  const char* name;
  std::function<HRESULT(D_IDirect3DDevice9*, IUnknown**)> create;
};

// Runs a call that makes an object of type Interface into its out
// parameter and hands the object on.
template <class Interface, class Create>
HRESULT Make(Create create, IUnknown** made) {
  // Null to begin with, so a call that fails without writing its out parameter is seen as having
  // made nothing.
  Interface* object = nullptr;
  // The object is handed on as IUnknown*, which each of these COM interfaces derives from.
  const HRESULT result = create(&object);
  *made = object;
  return result;
}

// A single float3 position at offset 0 of stream 0, closed by the end marker.
const D_D3DVERTEXELEMENT9 kPositionOnly[] = {{0, 0, D_D3DDECLTYPE_FLOAT3, 0, D_D3DDECLUSAGE_POSITION, 0},
                                             D_D3DDECL_END()};
const DWORD kEmptyVertexShader[] = {0xFFFE0101u, 0x0000FFFFu};
const DWORD kEmptyPixelShader[] = {0xFFFF0101u, 0x0000FFFFu};

// The cases cover textures, surfaces, buffers, a declaration and shaders in the managed, default
// and system-memory pools.
const CreationCase kCreations[] = {
    {"ManagedTextureWithMips",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DTexture9>(
           [&](auto** out) {
             // Level count 0 asks for the full mip chain: 64x32 down to 1x1 is 7 levels, so there
             // are more allocations to fail.
             return device->CreateTexture(64, 32, 0, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, out, nullptr);
           },
           made);
     }},
    {"RenderTargetTexture",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DTexture9>(
           [&](auto** out) {
             return device->CreateTexture(32, 32, 1, D_D3DUSAGE_RENDERTARGET, D_D3DFMT_X8R8G8B8, D_D3DPOOL_DEFAULT, out,
                                          nullptr);
           },
           made);
     }},
    {"SystemMemorySurface",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DSurface9>(
           [&](auto** out) {
             return device->CreateOffscreenPlainSurface(48, 16, D_D3DFMT_X8R8G8B8, D_D3DPOOL_SYSTEMMEM, out, nullptr);
           },
           made);
     }},
    {"VideoMemorySurface",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DSurface9>(
           [&](auto** out) {
             return device->CreateOffscreenPlainSurface(48, 16, D_D3DFMT_X8R8G8B8, D_D3DPOOL_DEFAULT, out, nullptr);
           },
           made);
     }},
    {"RenderTarget",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DSurface9>(
           [&](auto** out) {
             return device->CreateRenderTarget(32, 16, D_D3DFMT_A8R8G8B8, D_D3DMULTISAMPLE_NONE, 0, TRUE, out, nullptr);
           },
           made);
     }},
    {"DepthStencilSurface",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DSurface9>(
           [&](auto** out) {
             return device->CreateDepthStencilSurface(32, 16, D_D3DFMT_D16, D_D3DMULTISAMPLE_NONE, 0, TRUE, out,
                                                      nullptr);
           },
           made);
     }},
    {"VolumeTexture",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DVolumeTexture9>(
           [&](auto** out) {
             // Level count 0 again: 8x8x4, 4x4x2, 2x2x1 and 1x1x1 give 4 levels.
             return device->CreateVolumeTexture(8, 8, 4, 0, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_DEFAULT, out, nullptr);
           },
           made);
     }},
    {"VertexBuffer",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DVertexBuffer9>(
           [&](auto** out) {
             return device->CreateVertexBuffer(4096, 0, wqtest::kTexturedFvf, D_D3DPOOL_MANAGED, out, nullptr);
           },
           made);
     }},
    {"IndexBuffer",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DIndexBuffer9>(
           [&](auto** out) {
             return device->CreateIndexBuffer(256, 0, D_D3DFMT_INDEX16, D_D3DPOOL_DEFAULT, out, nullptr);
           },
           made);
     }},
    {"VertexDeclaration",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DVertexDeclaration9>(
           [&](auto** out) { return device->CreateVertexDeclaration(kPositionOnly, out); }, made);
     }},
    {"VertexShader",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DVertexShader9>(
           [&](auto** out) { return device->CreateVertexShader(kEmptyVertexShader, out); }, made);
     }},
    {"PixelShader",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       return Make<D_IDirect3DPixelShader9>(
           [&](auto** out) { return device->CreatePixelShader(kEmptyPixelShader, out); }, made);
     }},
};

// Each instance of this fixture takes one entry of kCreations as its parameter.
class D3d9ResourceOutOfMemoryTest : public D3d9OutOfMemoryTest, public testing::WithParamInterface<CreationCase> {};

TEST_P(D3d9ResourceOutOfMemoryTest, FailsWithACodeAtEachAllocationAndThenMakesIt) {
  // Both counts are taken before the sweep and must be the same afterwards.
  const ULONG device_references = References(device_);
  const int gl_textures = LiveGlTextures(device_);
  HRESULT result = D_D3D_OK;
  IUnknown* made = nullptr;
  // Each run rewrites made, so the check for a failed run sees that run's own result, which must
  // be null.
  const int failing_runs = SweepAllocationFailures([&] { result = GetParam().create(device_, &made); },
                                                   [&](bool failed) {
                                                     if (failed)
                                                       ExpectRefused(result, made, device_, device_references);
                                                   });
  EXPECT_GT(failing_runs, 0);
  ASSERT_EQ(result, D_D3D_OK);
  ASSERT_NE(made, nullptr);
  // 0 shows the test held the only reference to the object made by the last run.
  EXPECT_EQ(made->Release(), 0u);
  EXPECT_EQ(References(device_), device_references);
  // An equal count means no OpenGL texture outlived a refused run or the released object.
  EXPECT_EQ(LiveGlTextures(device_), gl_textures) << "a refused resource kept its OpenGL texture";
}

// The name lambda gives each instance its case's name, for example
// Resources/D3d9ResourceOutOfMemoryTest.VertexBuffer/….
INSTANTIATE_TEST_SUITE_P(Resources, D3d9ResourceOutOfMemoryTest, testing::ValuesIn(kCreations),
                         [](const testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

// A reset that runs out of memory leaves the device lost, as any failed
// reset does, until a reset that succeeds.
TEST_F(D3d9OutOfMemoryTest, AResetThatRunsOutLeavesTheDeviceLostUntilTheNextReset) {
  HRESULT result = D_D3D_OK;
  const int failing_runs = SweepAllocationFailures(
      [&] {
        D_D3DPRESENT_PARAMETERS parameters = Parameters();
        // After the sweep, the back buffer's width is checked against this half width.
        parameters.BackBufferWidth = kWidth / 2;
        result = device_->Reset(&parameters);
      },
      [&](bool failed) {
        // Runs with no failure are not checked here; the successful reset is checked after the
        // sweep.
        if (!failed) return;
        EXPECT_TRUE(IsOutOfMemory(result)) << std::hex << result;
        // While the device is lost, TestCooperativeLevel reports that it needs a reset and Present
        // reports it lost; the next run's Reset starts from this state.
        EXPECT_EQ(device_->TestCooperativeLevel(), D_D3DERR_DEVICENOTRESET);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3DERR_DEVICELOST);
      });
  EXPECT_GT(failing_runs, 0);
  ASSERT_EQ(result, D_D3D_OK);
  // Because the lost state ends only when a reset succeeds, the successful reset must clear it.
  EXPECT_EQ(device_->TestCooperativeLevel(), D_D3D_OK);
  D_IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D_D3DBACKBUFFER_TYPE_MONO, &back_buffer), D_D3D_OK);
  D_D3DSURFACE_DESC desc{};
  back_buffer->GetDesc(&desc);
  EXPECT_EQ(desc.Width, static_cast<UINT>(kWidth / 2));
  // Drops the reference that GetBackBuffer added.
  back_buffer->Release();
}

}  // namespace
