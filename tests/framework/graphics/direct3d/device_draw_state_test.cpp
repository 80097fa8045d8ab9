// What the per-draw set-up sends to the device: nothing between two
// identical draws, the blend factors of every blend mode with and without
// the reverse-subtract operation, the alpha settings of colour-keyed
// graphs, the subtract emulation, blend graphs, the override block and the
// re-send after a reset.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "WqLib.h"
#include "framework/graphics/device_draw_fixture.h"
#include "graphics/direct3d/device_blend_tables.h"
#include "graphics/direct3d/device_draw_calls.h"
#include "graphics/direct3d/device_draw_settings.h"
#include "image/blend_tables.h"

namespace {

using wqtest::DeviceDrawTest;

// Tells the recorded state-setting calls apart from draw calls such as DrawPrimitiveUP. The
// `rfind(prefix, 0) == 0` test is a starts-with check. The "SetTexture" prefix also matches
// "SetTextureStageState", which is counted either way.
bool IsStateCall(const std::string& call) {
  for (const char* prefix : {"SetRenderState", "SetTextureStageState", "SetSamplerState", "SetTexture", "SetFVF",
                             "SetVertexShader", "SetPixelShader", "SetTransform"})
    if (call.rfind(prefix, 0) == 0) return true;
  return false;
}

// Once the state is in place, repeated draws in that state only append quads to the pending batch
// and make no device call. A change of state draws the pending quads before it sends anything.
TEST_F(DeviceDrawTest, TwoIdenticalDrawsSendNoStateBetweenThem) {
  GraphRecord* graph = MakeGraph(32, 32, 32, 32);
  // A graph cut from a bigger picture, whose piece lies in the image's
  // second texture.
  GraphRecord* cut = MakeGraph(32, 32, 32, 32);
  // This texture goes into the image's first entry, so only the second entry, the one the piece
  // points at, holds the graph's own texture.
  wqtest::StubTexture other;
  // These entries are copies of the cut graph's own entry. The local array outlives every draw of
  // `cut` in this test.
  GraphTextureEntry entries[2] = {*cut->pieces[0].entry, *cut->pieces[0].entry};
  entries[0].texture = &other;
  cut->image->entries = entries;
  cut->image->entryCount = 2;
  cut->pieces[0].entry = &entries[1];
  // A blend mode and a tint that differ from the reset state, so the first draw of each graph has
  // state to send.
  SetBlendMode(1, 128);
  SetDrawBrightness(200, 100, 50);
  for (GraphRecord* g : {graph, cut}) {
    ASSERT_EQ(G_D3D_DrawGraph(g, 10, 10, 10.0f, 10.0f, 1, 1), 0);
    EXPECT_GT(std::count_if(device_.calls.begin(), device_.calls.end(), IsStateCall), 0);
    device_.calls.clear();
    ASSERT_EQ(G_D3D_DrawGraph(g, 50, 10, 50.0f, 10.0f, 1, 1), 0);
    ASSERT_EQ(G_D3D_DrawGraphRotated(g, 100.0f, 100.0f, 1.0, 0.3, 1, 0), 0);
    // Both the moved draw and the rotated draw reuse the state exactly, so not even a draw call
    // reaches the device.
    EXPECT_EQ(device_.calls, std::vector<std::string>{});
    // 3 quads of 6 vertices each: 3 x 6 = 18.
    EXPECT_EQ(Batch().count, 18);
    // Empties the batch so the next graph's first draw starts from nothing pending.
    FlushVertexBatch();
  }
  // A draw in another state flushes the quads first.
  ASSERT_EQ(G_D3D_DrawGraph(graph, 50, 10, 50.0f, 10.0f, 1, 1), 0);
  // One quad of `graph` stays pending from the draw just above.
  device_.calls.clear();
  SetBlendMode(2, 128);
  ASSERT_EQ(G_D3D_DrawGraph(graph, 50, 10, 50.0f, 10.0f, 1, 1), 0);
  // SetFVF is skipped because it may come before the flush. The first other call must be the
  // pending quad's draw: triangle list (4), 2 triangles.
  const auto first = std::find_if(device_.calls.begin(), device_.calls.end(),
                                  [](const std::string& call) { return call.rfind("SetFVF", 0) != 0; });
  ASSERT_NE(first, device_.calls.end());
  EXPECT_EQ(*first, "DrawPrimitiveUP 4 2");
}

// One expected row: the ALPHABLENDENABLE value and, only when blending is on, the source factor,
// the destination factor and the blend operation.
struct BlendExpectation {
  DWORD blends;
  DWORD src, dest, op;
};

// Mode 3 is the only row that depends on `subtractBlendNative`. Natively it becomes SRCALPHA, ONE
// with reverse-subtract; without that it uses INVDESTCOLOR, ZERO. Mode 14 always uses
// reverse-subtract.
TEST_F(DeviceDrawTest, EveryBlendModeSendsItsFactorsAndOperation) {
  constexpr DWORD kSrcAlpha = D_D3DBLEND_SRCALPHA, kInvSrcAlpha = D_D3DBLEND_INVSRCALPHA, kOne = D_D3DBLEND_ONE,
                  kZero = D_D3DBLEND_ZERO, kSrcColor = D_D3DBLEND_SRCCOLOR, kInvDest = D_D3DBLEND_INVDESTCOLOR,
                  kAdd = D_D3DBLENDOP_ADD, kRevSub = D_D3DBLENDOP_REVSUBTRACT;
  // Rows for modes 0..14; blending off leaves the factors as they were.
  const BlendExpectation rows[15] = {
      {FALSE, 0, 0, 0},
      {TRUE, kSrcAlpha, kInvSrcAlpha, kAdd},
      {TRUE, kSrcAlpha, kOne, kAdd},
      {TRUE, kInvDest, kZero, kAdd},  // without reverse-subtract
      {TRUE, kZero, kSrcColor, kAdd},
      {TRUE, kSrcAlpha, kOne, kAdd},
      {FALSE, 0, 0, 0},
      {FALSE, 0, 0, 0},
      {TRUE, kZero, kOne, kAdd},
      {TRUE, kInvDest, kZero, kAdd},
      {TRUE, kSrcAlpha, kInvSrcAlpha, kAdd},
      {TRUE, kZero, kSrcColor, kAdd},
      {TRUE, kSrcAlpha, kInvSrcAlpha, kAdd},
      {TRUE, kSrcAlpha, kOne, kAdd},
      {TRUE, kSrcAlpha, kOne, kRevSub},
  };
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  // Each pass runs every mode once with the device's native subtract flag off and once with it on.
  for (int native = 0; native <= 1; ++native) {
    Graphics().subtractBlendNative = native;
    for (int mode = 0; mode < 15; ++mode) {
      // The trace id packs both loops, e.g. 103 is mode 3 with native subtract.
      SCOPED_TRACE(native * 100 + mode);
      BlendExpectation expected = rows[mode];
      if (mode == 3 && native) expected = {TRUE, kSrcAlpha, kOne, kRevSub};
      // A textured graph and an untextured box must both get the same blend states.
      for (bool textured : {true, false}) {
        // Switching to another mode first makes the next SetBlendMode a real change, so the draw
        // runs its set-up again. Mode 0 uses 1 as the other mode, every other mode uses 0.
        SetBlendMode(mode == 0 ? 1 : 0, 0);  // change the mode so the set-up runs
        SetBlendMode(mode, 200);
        if (textured) ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
        else ASSERT_EQ(G_D3D_DrawBox(0, 0, 4, 4, 0), 0);
        EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHABLENDENABLE], expected.blends);
        // With blending off, the factors keep whatever an earlier mode left, so they are not
        // checked.
        if (!expected.blends) continue;
        EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], expected.src);
        EXPECT_EQ(device_.renderStates[D_D3DRS_DESTBLEND], expected.dest);
        EXPECT_EQ(device_.renderStates[D_D3DRS_BLENDOP], expected.op);
      }
    }
  }
}

// Some blend modes work through the texture stages rather than the blend factors. Mode 10
// complements the texture colour in stage 0 and disables stage 1. Mode 11 blends toward a white
// texture factor in stage 1. A tinted mode 13 modulates by 4x in stage 0 alone.
TEST_F(DeviceDrawTest, StageVariantsShapeTheGraphsColour) {
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  SetBlendMode(10, 255);  // inverted texture colour
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(Stage(0, D_D3DTSS_COLORARG1), D_D3DTA_TEXTURE | D_D3DTA_COMPLEMENT);
  EXPECT_EQ(Stage(1, D_D3DTSS_COLOROP), static_cast<DWORD>(D_D3DTOP_DISABLE));
  SetBlendMode(11, 255);  // multiply fading to white with alpha
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(Stage(1, D_D3DTSS_COLOROP), static_cast<DWORD>(D_D3DTOP_BLENDCURRENTALPHA));
  EXPECT_EQ(Stage(2, D_D3DTSS_COLOROP), static_cast<DWORD>(D_D3DTOP_DISABLE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_TEXTUREFACTOR], 0xFFFFFFFFu);
  // Modes 12 and 13 tinted read blocks of their own.
  SetDrawBrightness(10, 20, 30);
  SetBlendMode(13, 255);
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(Stage(0, D_D3DTSS_COLOROP), static_cast<DWORD>(D_D3DTOP_MODULATE4X));
  EXPECT_EQ(Stage(1, D_D3DTSS_COLOROP), static_cast<DWORD>(D_D3DTOP_DISABLE));
}

// A colour-keyed image (`alphaTest` 1) drawn with transparency on and `DrawMode` 1 depends on the
// last argument. With 0, its edges are alpha-blended (`blendAlphaTest` 1). With 1, it is cut by an
// alpha test instead, with blending off (`blendAlphaTest` 2).
TEST_F(DeviceDrawTest, ColourKeyedGraphsBlendTheirEdgesOnlyWhenFilteredWithoutIntegerPlacement) {
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  graph->image->alphaTest = 1;
  DrawMode = 1;
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 1, 0), 0);
  EXPECT_EQ(DeviceCache().blendAlphaTest, 1);
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_SRCALPHA));
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 1, 1), 0);
  EXPECT_EQ(DeviceCache().blendAlphaTest, 2);
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHATESTENABLE], static_cast<DWORD>(TRUE));
  // Texels whose alpha is above 16 pass, so key-coloured texels fall out.
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHAREF], 16u);
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHAFUNC], static_cast<DWORD>(D_D3DCMP_GREATER));
  // Without transparency the key is ignored and the graph is opaque.
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHATESTENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(Stage(0, D_D3DTSS_ALPHAARG1), D_D3DTA_DIFFUSE);
  // `DrawMode` is shared state, so it goes back to 0 for the tests that follow.
  DrawMode = 0;
}

// The emulation switches to mode 5 for the caller's rect, keeping the parameter and the tint. The
// end call restores mode 3. Between them, two white boxes are left pending.
TEST_F(DeviceDrawTest, SubtractEmulationInvertsTwiceAndRestoresTheCallersState) {
  SetBlendMode(3, 100);
  SetDrawBrightness(128, 64, 32);
  const std::uint32_t bright = DrawBright;
  const RECT rect{10, 10, 50, 50};
  BeginSubtractBlendEmulation(&rect);
  EXPECT_EQ(BlendMode, 5u);
  EXPECT_EQ(BlendParam, 100u);
  EXPECT_EQ(DrawBright, bright);
  EndSubtractBlendEmulation(&rect);
  EXPECT_EQ(BlendMode, 3u);
  EXPECT_EQ(BlendParam, 100u);
  EXPECT_EQ(DrawBright, bright);
  // Both white boxes, untinted and opaque, in source x inverted destination.
  ASSERT_EQ(Batch().count, 12);
  ASSERT_EQ(Batch().format, 0);
  // Checks the first and the fourth vertex of each box (0, 3, 6, 9).
  for (int vertex : {0, 3, 6, 9}) {
    std::uint32_t color;
    // Field 4 holds the packed colour. Its bits are copied into an integer to compare them, not
    // read as a float.
    const float field = BatchFloat(vertex, 4);
    std::memcpy(&color, &field, 4);
    EXPECT_EQ(color, 0xFFFFFFFFu);
  }
  // The last state sent is the one the second box was batched under.
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_INVDESTCOLOR));
  EXPECT_EQ(device_.renderStates[D_D3DRS_DESTBLEND], static_cast<DWORD>(D_D3DBLEND_ZERO));
}

// A blend graph selects batch format 2, with the blend texture at stage 0 and another texture
// bound at stage 2. A border parameter of 255 leaves the pending vertices undrawn at the flush.
// Parameter 100 draws them with 40-byte vertices.
TEST_F(DeviceDrawTest, BlendGraphWithBorderParameter255DrawsNothing) {
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  wqtest::StubTexture blend;
  SetStubBlendGraph(&blend, 16.0f);
  BlendBorderParam = 255;
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(Batch().format, 2);
  EXPECT_EQ(device_.textures[0], &blend);
  EXPECT_NE(device_.textures[2], nullptr);
  FlushVertexBatch();
  EXPECT_TRUE(device_.draws.empty());
  // Lowering the parameter draws again.
  BlendBorderParam = 100;
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  FlushVertexBatch();
  ASSERT_EQ(device_.draws.size(), 1u);
  EXPECT_EQ(device_.draws[0].stride, 40u);
}

// The signed offset of a soft threshold, in 255ths.
int SoftOffset(const BlendGraphThreshold& t) {
  // The offset's magnitude sits in the texture factor's top byte. A subtracting offset op makes it
  // negative.
  const int offset = static_cast<int>(t.textureFactor >> 24);
  return t.offsetOp == D_D3DTOP_SUBTRACT ? -offset : offset;
}

// The weight (0..255) a blend-graph value gets through the stages a soft
// threshold sets: the offset, then the scale by the specular alpha.
double DeviceSoftWeight(const BlendGraphThreshold& t, int value) {
  // Shifts the value by the offset and clamps it to 0..1. For example, value 100 with offset -50
  // gives 50/255.
  const double s = std::clamp((value + SoftOffset(t)) / 255.0, 0.0, 1.0);
  const double f = (t.specular >> 24) / 255.0;
  // The scale is 1 under SELECTARG1, 2x the specular alpha under MODULATE2X, and 4x it otherwise.
  const double k = t.scaleOp == D_D3DTOP_SELECTARG1 ? 1.0 : t.scaleOp == D_D3DTOP_MODULATE2X ? 2.0 * f : 4.0 * f;
  // For example, with k = 1 and s = 0.5 the weight is 127.5. With offset 255 every value gives s =
  // 1 and a weight of 255: all drawn.
  return 255.0 * (1.0 - std::clamp(k * (1.0 - s), 0.0, 1.0));
}

// The blend graph's threshold follows the border parameter: a hard edge by
// the alpha test for ranges up to 1; a soft one moves from "all drawn" at
// 0 upward, and gives every blend-graph value the software table's weight,
// a few levels apart at most, for every range whose slope (256 over the
// range plus one) is 4 at most.
TEST(BlendGraphThresholdTest, SoftEdgeGivesTheSoftwareWeights) {
  // Range 1 still gives a hard edge, with no offset in the texture factor.
  const BlendGraphThreshold hard = DeriveBlendGraphThreshold(100, 1);
  EXPECT_FALSE(hard.soft);
  EXPECT_EQ(hard.textureFactor >> 24, 0u);
  // For each of these ranges, border 0 starts at the full +255 offset. Raising the border in steps
  // of 15 never raises the offset.
  for (const std::uint32_t range : {2u, 20u, 62u, 65u, 255u}) {
    SCOPED_TRACE(range);
    EXPECT_EQ(SoftOffset(DeriveBlendGraphThreshold(0, range)), 255);
    for (std::uint32_t p = 15; p < 255; p += 15)
      EXPECT_LE(SoftOffset(DeriveBlendGraphThreshold(p, range)), SoftOffset(DeriveBlendGraphThreshold(p - 15, range)));
  }
  // These ranges all keep the slope 256 / (range + 1) at 4 or less. Range 63 gives exactly 256 /
  // 64 = 4, while 62 gives about 4.06 and is left out.
  for (const int range : {63, 64, 90, 127, 128, 129, 200, 254, 255}) {
    for (int p = 0; p < 255; p += 3) {
      const BlendGraphThreshold t =
          DeriveBlendGraphThreshold(static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(range));
      ASSERT_TRUE(t.soft);
      // Fills `BlendImageAlphaTable` with the software weights for this border and range, which
      // the device weights are compared against.
      BuildBlendImageTable(p, range);
      int worst = 0, at = 0;
      for (int value = 0; value < 256; ++value) {
        const int off =
            static_cast<int>(std::lround(std::abs(DeviceSoftWeight(t, value) - BlendImageAlphaTable[value])));
        // Keeps the value with the largest rounded difference, for the failure message.
        if (off > worst) worst = off, at = value;
      }
      EXPECT_LE(worst, 4) << "range " << range << ", border " << p << ", value " << at;
    }
  }
}

// A state block sends only its entries not marked `kLeaveState`. Applied once, it marks the blend
// state dirty, so the next normal draw resends its own state. Installed as the override, it wins
// over every blend mode until it is removed with null.
TEST_F(DeviceDrawTest, OverrideBlockReplacesTheRenderStateUntilRemoved) {
  wqtest::StubTexture texture;
  DrawStateBlock block{};
  for (std::uint32_t& value : block.blendRender) value = kLeaveState;
  block.blendRender[kRenderSrcBlend] = D_D3DBLEND_DESTCOLOR;
  block.stageCount = 1;
  // The block stores the stage's texture as an integer.
  block.stages[0].texture = reinterpret_cast<std::uintptr_t>(&texture);
  block.stages[0].setup = {
      0, -1, kLeaveOp, kLeaveOp, D_D3DTOP_SELECTARG1, D_D3DTA_TFACTOR, kLeaveOp, D_D3DTOP_SELECTARG1};
  ApplyDrawStateFromBlock(&block, 0);
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_DESTCOLOR));
  EXPECT_EQ(device_.textures[0], &texture);
  EXPECT_EQ(DeviceCache().blendStateDirty, 1);
  // The next draw sets its own state again.
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  SetBlendMode(1, 255);
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_SRCALPHA));
  // Installed, it holds for every draw until it is removed.
  EXPECT_EQ(SetOverrideDrawState(&block, 0), 0);
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_DESTCOLOR));
  SetBlendMode(2, 255);
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_DESTCOLOR));
  EXPECT_EQ(SetOverrideDrawState(nullptr, 0), 0);
  SetBlendMode(4, 255);
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  // Mode 4's source factor is ZERO.
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_ZERO));
}

// After a draw, reapplying sends the cached sampler, stage, blend and cull states again, even
// though the cache already holds them.
TEST_F(DeviceDrawTest, ReappliedStateSendsSamplersStagesAndBlendStateAgain) {
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  SetBlendMode(1, 255);
  ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 0, 1), 0);
  FlushVertexBatch();
  device_.calls.clear();
  // With the recorded maps cleared, every value read below can only come from the reapply.
  device_.renderStates.clear();
  device_.stageStates.clear();
  ReapplyDeviceState();
  EXPECT_EQ(device_.Count("SetSamplerState 0 1"), 1);  // address U of stage 0
  EXPECT_EQ(Stage(1, D_D3DTSS_TEXCOORDINDEX), 1u);
  EXPECT_EQ(device_.renderStates[D_D3DRS_SRCBLEND], static_cast<DWORD>(D_D3DBLEND_SRCALPHA));
  EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(Stage(0, D_D3DTSS_COLOROP), static_cast<DWORD>(D_D3DTOP_SELECTARG1));
  EXPECT_EQ(device_.renderStates[D_D3DRS_CULLMODE], static_cast<DWORD>(D_D3DCULL_NONE));
}

// Setting a render target also sets a viewport over the whole surface, here 300 x 200. Setting the
// same target again sends nothing unless `DeviceStateResend` is set.
TEST_F(DeviceDrawTest, RenderTargetIsSentOnceWithAViewportOverTheSurface) {
  wqtest::StubSurface surface(300, 200);
  EXPECT_EQ(SetDeviceRenderTarget(&surface), 0);
  EXPECT_EQ(SetDeviceRenderTarget(&surface), 0);
  EXPECT_EQ(device_.Count("SetRenderTarget"), 1);
  EXPECT_EQ(device_.Count("SetViewport 0 0 300 200"), 1);
  DeviceStateResend = 1;
  EXPECT_EQ(SetDeviceRenderTarget(&surface), 0);
  DeviceStateResend = 0;
  EXPECT_EQ(device_.Count("SetRenderTarget"), 2);
}

// Each flag switches one group of states. `kDrawStateSecondZ` takes its depth settings from
// `z[1]`, and `kDrawStateStoredAddressModes` takes them from the stored address arrays.
// `DrawSettings()` is shared, so it is saved and put back at the end.
TEST_F(DeviceDrawTest, DrawStateFlagsSwitchLightingShadingZFogAndAddressing) {
  DeviceDrawSettings& settings = DrawSettings();
  const DeviceDrawSettings saved = settings;
  // Entry 1 is the one the second-Z flag reads. Its values show up below as ZENABLE TRUE and ZFUNC
  // LESS.
  settings.z[1] = {1, 1, D_D3DCMP_LESS, 0, D_D3DFILL_SOLID};
  settings.fogEnable = 1;
  settings.addressU[5] = D_D3DTADDRESS_WRAP;
  SetupDeviceDrawState(nullptr, nullptr,
                       kDrawStateLighting | kDrawStateSpecular | kDrawStateGouraud | kDrawStateSecondZ | kDrawStateFog |
                           kDrawStateStoredAddressModes);
  EXPECT_EQ(device_.renderStates[D_D3DRS_LIGHTING], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_SPECULARENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_SHADEMODE], static_cast<DWORD>(D_D3DSHADE_GOURAUD));
  EXPECT_EQ(device_.renderStates[D_D3DRS_ZENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_ZFUNC], static_cast<DWORD>(D_D3DCMP_LESS));
  EXPECT_EQ(device_.renderStates[D_D3DRS_FOGENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.Count("SetSamplerState 5 1 1"), 1);  // stage 5 address U: wrap
  // A 2D draw puts everything back.
  SetupDeviceDrawState(nullptr, nullptr, 0);
  EXPECT_EQ(device_.renderStates[D_D3DRS_LIGHTING], static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_SPECULARENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_SHADEMODE], static_cast<DWORD>(D_D3DSHADE_FLAT));
  EXPECT_EQ(device_.renderStates[D_D3DRS_ZENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_.renderStates[D_D3DRS_FOGENABLE], static_cast<DWORD>(FALSE));
  settings = saved;
}

// With ranges 0 and 1 the blend graph's edge is an alpha test at GREATEREQUAL against the border
// parameter, with blending off. Parameter 0 becomes reference 1. From range 2 up, the edge blends
// and the test is off.
TEST_F(DeviceDrawTest, HardBlendGraphEdgeIsAnAlphaTestWithoutBlending) {
  GraphRecord* graph = MakeGraph(16, 16, 16, 16);
  graph->image->alphaTest = 1;
  wqtest::StubTexture blend;
  SetStubBlendGraph(&blend, 16.0f);
  SetBlendMode(1, 255);
  struct {
    std::uint32_t param, range;
    DWORD blends, test, reference;
  } cases[] = {
      {0, 0, FALSE, TRUE, 1},  // the graph's transparent texels still drop out
      {90, 1, FALSE, TRUE, 90},
      {90, 2, TRUE, FALSE, 0},
  };
  for (const auto& c : cases) {
    // The trace id packs both inputs, e.g. 2090 is range 2, parameter 90.
    SCOPED_TRACE(c.range * 1000 + c.param);
    BlendBorderParam = c.param;
    BlendBorderRange = c.range;
    ASSERT_EQ(G_D3D_DrawGraph(graph, 0, 0, 0.0f, 0.0f, 1, 1), 0);
    EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHABLENDENABLE], c.blends);
    EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHATESTENABLE], c.test);
    if (c.test) {
      EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHAREF], c.reference);
      EXPECT_EQ(device_.renderStates[D_D3DRS_ALPHAFUNC], static_cast<DWORD>(D_D3DCMP_GREATEREQUAL));
    }
  }
  // Clears the pending blend texture so it cannot reach later tests.
  SetPendingBlendTexture(nullptr, -1, -1);
}

}  // namespace
