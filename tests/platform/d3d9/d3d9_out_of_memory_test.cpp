// Running out of memory while the device or its resources are made: each
// allocation in turn fails, and every call answers with a failure code and
// nothing made, leaving the device and its Direct3D object as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "d3d9_test_support.h"
#include "support/allocation_failure/failing_allocations.h"

namespace {

using wqtest::SweepAllocationFailures;

bool IsOutOfMemory(HRESULT result) { return result == E_OUTOFMEMORY || result == D_D3DERR_OUTOFVIDEOMEMORY; }

// The references an object holds now.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// What a run that had an allocation fail must show: an out-of-memory code,
// nothing made, and the object that would have held it as it was.
void ExpectRefused(HRESULT result, const void* made, IUnknown* owner, ULONG owner_references) {
  EXPECT_TRUE(IsOutOfMemory(result)) << std::hex << result;
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(References(owner), owner_references);
}

class D3d9OutOfMemoryTest : public wqtest::D3d9DeviceTest {};

TEST_F(D3d9OutOfMemoryTest, CreateDeviceFailsWithACodeAtEachAllocationAndThenWorks) {
  ASSERT_EQ(device_->Release(), 0u);
  device_ = nullptr;
  const ULONG direct3d_references = References(direct3d_);
  HRESULT result = D_D3D_OK;
  const int failing_runs = SweepAllocationFailures(
      [&] {
        D_D3DPRESENT_PARAMETERS parameters = Parameters();
        result = direct3d_->CreateDevice(0, D_D3DDEVTYPE_HAL, window_, D_D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                         &parameters, &device_);
      },
      [&](bool failed) {
        if (failed) ExpectRefused(result, device_, direct3d_, direct3d_references);
      });
  EXPECT_GT(failing_runs, 0);
  ASSERT_EQ(result, D_D3D_OK);
  ASSERT_NE(device_, nullptr);
  EXPECT_EQ(device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D_D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3D_OK);
}

struct CreationCase {
  const char* name;
  std::function<HRESULT(D_IDirect3DDevice9*, IUnknown**)> create;
};

const CreationCase kCreations[] = {
    {"ManagedTextureWithMips",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       D_IDirect3DTexture9* texture = nullptr;
       const HRESULT result =
           device->CreateTexture(64, 32, 0, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, &texture, nullptr);
       *made = texture;
       return result;
     }},
    {"RenderTargetTexture",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       D_IDirect3DTexture9* texture = nullptr;
       const HRESULT result = device->CreateTexture(32, 32, 1, D_D3DUSAGE_RENDERTARGET, D_D3DFMT_X8R8G8B8,
                                                    D_D3DPOOL_DEFAULT, &texture, nullptr);
       *made = texture;
       return result;
     }},
    {"SystemMemorySurface",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       D_IDirect3DSurface9* surface = nullptr;
       const HRESULT result =
           device->CreateOffscreenPlainSurface(48, 16, D_D3DFMT_X8R8G8B8, D_D3DPOOL_SYSTEMMEM, &surface, nullptr);
       *made = surface;
       return result;
     }},
    {"VertexBuffer",
     [](D_IDirect3DDevice9* device, IUnknown** made) {
       D_IDirect3DVertexBuffer9* buffer = nullptr;
       const HRESULT result =
           device->CreateVertexBuffer(4096, 0, wqtest::kTexturedFvf, D_D3DPOOL_MANAGED, &buffer, nullptr);
       *made = buffer;
       return result;
     }},
};

class D3d9ResourceOutOfMemoryTest : public D3d9OutOfMemoryTest, public testing::WithParamInterface<CreationCase> {};

TEST_P(D3d9ResourceOutOfMemoryTest, FailsWithACodeAtEachAllocationAndThenMakesIt) {
  const ULONG device_references = References(device_);
  HRESULT result = D_D3D_OK;
  IUnknown* made = nullptr;
  const int failing_runs = SweepAllocationFailures([&] { result = GetParam().create(device_, &made); },
                                                   [&](bool failed) {
                                                     if (failed)
                                                       ExpectRefused(result, made, device_, device_references);
                                                   });
  EXPECT_GT(failing_runs, 0);
  ASSERT_EQ(result, D_D3D_OK);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Release(), 0u);
  EXPECT_EQ(References(device_), device_references);
}

INSTANTIATE_TEST_SUITE_P(Resources, D3d9ResourceOutOfMemoryTest, testing::ValuesIn(kCreations),
                         [](const testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

// A reset that runs out of memory leaves the device lost, as any failed
// reset does, until a reset that succeeds.
TEST_F(D3d9OutOfMemoryTest, AResetThatRunsOutLeavesTheDeviceLostUntilTheNextReset) {
  HRESULT result = D_D3D_OK;
  const int failing_runs = SweepAllocationFailures(
      [&] {
        D_D3DPRESENT_PARAMETERS parameters = Parameters();
        parameters.BackBufferWidth = kWidth / 2;
        result = device_->Reset(&parameters);
      },
      [&](bool failed) {
        if (!failed) return;
        EXPECT_TRUE(IsOutOfMemory(result)) << std::hex << result;
        EXPECT_EQ(device_->TestCooperativeLevel(), D_D3DERR_DEVICENOTRESET);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D_D3DERR_DEVICELOST);
      });
  EXPECT_GT(failing_runs, 0);
  ASSERT_EQ(result, D_D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D_D3D_OK);
  D_IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D_D3DBACKBUFFER_TYPE_MONO, &back_buffer), D_D3D_OK);
  D_D3DSURFACE_DESC desc{};
  back_buffer->GetDesc(&desc);
  EXPECT_EQ(desc.Width, static_cast<UINT>(kWidth / 2));
  back_buffer->Release();
}

}  // namespace
