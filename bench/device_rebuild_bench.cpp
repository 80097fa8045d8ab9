// A Direct3D device rebuilt on its window, as the screen-mode change and a
// lost device rebuild it (device and Direct3D object released, both made
// again, a frame drawn), against the first device a new window gets. What
// does not depend on the mode (the window's OpenGL context, the compiled
// programs) is kept across a rebuild, so the rebuild should cost at most a
// quarter of the first build. The windows are made and destroyed outside
// the timing.
#include <cstdio>

#include "support/bare_device.h"
#include "support/block_timing.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kDefaultRounds = 9;
constexpr DWORD kBehaviour = D_D3DCREATE_SOFTWARE_VERTEXPROCESSING;
constexpr double kGoal = 0.25;

struct Vertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

// A frame as the title's first: a cleared back buffer, a plain and a
// textured quad (each its own program), presented.
bool DrawFrame(D_IDirect3DDevice9* device) {
  D_IDirect3DTexture9* texture = nullptr;
  if (device->CreateTexture(4, 4, 1, 0, D_D3DFMT_A8R8G8B8, D_D3DPOOL_MANAGED, &texture, nullptr) != D_D3D_OK) {
    return false;
  }
  const Vertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                          {64, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                          {0, 64, 0, 1, 0xFFFFFFFF, 0, 1},
                          {64, 64, 0, 1, 0xFFFFFFFF, 1, 1}};
  device->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  device->SetFVF(D_D3DFVF_XYZRHW | D_D3DFVF_DIFFUSE | D_D3DFVF_TEX1);
  device->SetTexture(0, nullptr);
  device->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  device->SetTexture(0, texture);
  device->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  device->SetTexture(0, nullptr);
  device->EndScene();
  const bool presented = device->Present(nullptr, nullptr, nullptr, nullptr) == D_D3D_OK;
  texture->Release();
  return presented;
}

// The Direct3D object and device made on `window`, one frame drawn.
bool BuildOn(HWND window, wqbench::BareDevice* built) {
  built->window = window;
  built->direct3d = Direct3DCreate9(D_D3D_SDK_VERSION);
  built->device = wqbench::CreateWindowDevice(built->direct3d, window, kWidth, kHeight, kBehaviour);
  return built->device != nullptr && DrawFrame(built->device);
}

void ReleaseDevice(wqbench::BareDevice* built) {
  if (built->device != nullptr) built->device->Release();
  if (built->direct3d != nullptr) built->direct3d->Release();
  built->device = nullptr;
  built->direct3d = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = wqbench::RoundsFromCommandLine(argc, argv, kDefaultRounds);
  if (rounds == 0) return 2;
  // The process's one-time work (the window system, the driver's probe)
  // counts in neither side.
  wqbench::BareDevice rebuilt{};
  if (!BuildOn(wqbench::CreateBareWindow("RebuiltWindow", kWidth, kHeight), &rebuilt)) {
    std::fprintf(stderr, "no Direct3D device could be made\n");
    return 1;
  }
  wqbench::Samples rebuilds, firsts;
  bool built = true;
  for (int round = 0; round < rounds; ++round) {
    wqbench::TimeBlock(
        1,
        [&] {
          ReleaseDevice(&rebuilt);
          built = BuildOn(rebuilt.window, &rebuilt) && built;
        },
        &rebuilds);
    wqbench::BareDevice first{};
    const HWND window = wqbench::CreateBareWindow("FirstWindow", kWidth, kHeight);
    wqbench::TimeBlock(
        1, [&] { built = BuildOn(window, &first) && built; }, &firsts);
    wqbench::ReleaseBareDevice(&first);
  }
  wqbench::ReleaseBareDevice(&rebuilt);
  if (!built) {
    std::fprintf(stderr, "a device could not be made or drawn with\n");
    return 1;
  }
  // "peer" is the first build: the rebuild's cost is told against it.
  wqbench::PrintBlockComparison("device build", "build", rebuilds, firsts);
  const double ratio = wqbench::SpreadOf(rebuilds.wall).median / wqbench::SpreadOf(firsts.wall).median;
  std::printf("  a rebuild takes %.2fx the first build's wall time (median); goal: at most %.2fx\n", ratio, kGoal);
  return 0;
}
