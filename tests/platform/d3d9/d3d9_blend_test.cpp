// Blend factors and operations, and the alpha test, against the formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "d3d9_test_support.h"

namespace {

using wqtest::D3d9DeviceTest;

struct Rgba {
  double r, g, b, a;
};

// Splits a packed ARGB word into channels from 0 to 1, with alpha taken from the top byte.
Rgba Unpack(std::uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0};
}

std::uint32_t Pack(Rgba c) {
  // Clamps to 0..1, then rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128, and a negative
  // subtract result becomes 0.
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// One channel's blend factor; `alpha` selects the alpha channel's.
double Factor(DWORD blend, double s, double d, double sa, double da, bool alpha) {
  // BOTHSRCALPHA and BOTHINVSRCALPHA never reach here, since ExpectedBlend rewrites them first.
  // Any value without a case falls to the SRCALPHASAT rule.
  switch (blend) {
    case D_D3DBLEND_ZERO: return 0;
    case D_D3DBLEND_ONE: return 1;
    case D_D3DBLEND_SRCCOLOR: return s;
    case D_D3DBLEND_INVSRCCOLOR: return 1 - s;
    case D_D3DBLEND_SRCALPHA: return sa;
    case D_D3DBLEND_INVSRCALPHA: return 1 - sa;
    case D_D3DBLEND_DESTALPHA: return da;
    case D_D3DBLEND_INVDESTALPHA: return 1 - da;
    case D_D3DBLEND_DESTCOLOR: return d;
    case D_D3DBLEND_INVDESTCOLOR: return 1 - d;
    default: return alpha ? 1 : std::min(sa, 1 - da);  // SRCALPHASAT
  }
}

// MIN and MAX compare the raw channels and ignore both factors. Any op without a case adds.
double Combine(DWORD op, double s, double fs, double d, double fd) {
  switch (op) {
    case D_D3DBLENDOP_SUBTRACT: return s * fs - d * fd;
    case D_D3DBLENDOP_REVSUBTRACT: return d * fd - s * fs;
    case D_D3DBLENDOP_MIN: return std::min(s, d);
    case D_D3DBLENDOP_MAX: return std::max(s, d);
    default: return s * fs + d * fd;
  }
}

std::uint32_t ExpectedBlend(DWORD source_blend, DWORD dest_blend, DWORD op, std::uint32_t source, std::uint32_t dest) {
  // The two BOTH modes set both factors at once, overriding whatever `dest_blend` held.
  if (source_blend == D_D3DBLEND_BOTHSRCALPHA) {
    source_blend = D_D3DBLEND_SRCALPHA;
    dest_blend = D_D3DBLEND_INVSRCALPHA;
  } else if (source_blend == D_D3DBLEND_BOTHINVSRCALPHA) {
    source_blend = D_D3DBLEND_INVSRCALPHA;
    dest_blend = D_D3DBLEND_SRCALPHA;
  }
  Rgba s = Unpack(source), d = Unpack(dest);
  // Every channel uses the same pair of factors; only SRCALPHASAT differs, giving 1 for the alpha
  // channel.
  auto channel = [&](double sc, double dc, bool alpha) {
    return Combine(op, sc, Factor(source_blend, sc, dc, s.a, d.a, alpha), dc,
                   Factor(dest_blend, sc, dc, s.a, d.a, alpha));
  };
  return Pack({channel(s.r, d.r, false), channel(s.g, d.g, false), channel(s.b, d.b, false), channel(s.a, d.a, true)});
}

struct BlendCase {
  DWORD source, dest, op;
};

// Three sweeps: every source factor over INVSRCALPHA with ADD; every destination factor up to just
// before SRCALPHASAT, under SRCALPHA with ADD; and every op, each under two factor pairs.
std::vector<BlendCase> BlendCases() {
  std::vector<BlendCase> cases;
  for (DWORD source = D_D3DBLEND_ZERO; source <= D_D3DBLEND_BOTHINVSRCALPHA; ++source) {
    cases.push_back({source, D_D3DBLEND_INVSRCALPHA, D_D3DBLENDOP_ADD});
  }
  for (DWORD dest = D_D3DBLEND_ZERO; dest <= D_D3DBLEND_SRCALPHASAT - 1; ++dest) {
    cases.push_back({D_D3DBLEND_SRCALPHA, dest, D_D3DBLENDOP_ADD});
  }
  for (DWORD op = D_D3DBLENDOP_ADD; op <= D_D3DBLENDOP_MAX; ++op) {
    cases.push_back({D_D3DBLEND_SRCALPHA, D_D3DBLEND_ONE, op});
    cases.push_back({D_D3DBLEND_ONE, D_D3DBLEND_DESTCOLOR, op});
  }
  return cases;
}

class D3d9BlendTest : public D3d9DeviceTest {
 protected:
  // Draws every case into its own 2 x 2 cell of `target` over `dest` and
  // checks each cell against the formula.
  // `dest_as_read` is what blending sees of `dest`; an X target keeps no
  // alpha and reads back 0xFF.
  void CheckCases(D_IDirect3DSurface9* target, std::uint32_t dest, std::uint32_t source, std::uint32_t dest_as_read,
                  bool keeps_alpha) {
    // The cases are all drawn before the target is read back once, so each cell must keep its own
    // area.
    ASSERT_EQ(device_->SetRenderTarget(0, target), D_D3D_OK);
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, dest, 1.0f, 0);
    device_->SetRenderState(D_D3DRS_ALPHABLENDENABLE, TRUE);
    // Without a texture the default stage reads alpha 1; take the vertex's.
    device_->SetTextureStageState(0, D_D3DTSS_ALPHAARG1, D_D3DTA_DIFFUSE);
    std::vector<BlendCase> cases = BlendCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      device_->SetRenderState(D_D3DRS_SRCBLEND, cases[i].source);
      device_->SetRenderState(D_D3DRS_DESTBLEND, cases[i].dest);
      device_->SetRenderState(D_D3DRS_BLENDOP, cases[i].op);
      // Case i fills the 2 x 2 cell at ((i % 16) * 2, (i / 16) * 2); for example, case 17 starts
      // at (2, 2).
      DrawQuad(static_cast<int>(i % 16) * 2, static_cast<int>(i / 16) * 2, 2, 2, source);
    }
    std::vector<std::uint32_t> pixels = ReadTarget(target);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // A target without alpha stores none, so the expected word's alpha is forced to 0xFF
      // whatever the formula gives.
      std::uint32_t expected = ExpectedBlend(cases[i].source, cases[i].dest, cases[i].op, source, dest_as_read) |
                               (keeps_alpha ? 0u : 0xFF000000u);
      // Only the top-left pixel of each cell is compared.
      std::uint32_t actual = pixels[(i / 16) * 2 * kWidth + (i % 16) * 2];
      // Each channel may be off by 1 to allow for rounding.
      EXPECT_TRUE(wqtest::ColorsNear(actual, expected, 1))
          << "src " << cases[i].source << " dest " << cases[i].dest << " op " << cases[i].op << std::hex << ": got "
          << actual << " expected " << expected;
    }
  }
};

TEST_F(D3d9BlendTest, EveryFactorAndOperationOnATargetWithAlpha) {
  D_IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D_D3DFMT_A8R8G8B8, D_D3DMULTISAMPLE_NONE, 0, FALSE, &target,
                                        nullptr),
            D_D3D_OK);
  // The destination alpha 0x60 is kept by an A8R8G8B8 target, so DESTALPHA factors see 0x60 / 255.
  CheckCases(target, 0x60A04020u, 0x9020C0F0u, 0x60A04020u, true);
  target->Release();
}

TEST_F(D3d9BlendTest, AnXTargetReadsAlphaAsOneWhenBlendedAgainst) {
  D_IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D_D3DBACKBUFFER_TYPE_MONO, &back_buffer), D_D3D_OK);
  // The clear's alpha is not kept: blending sees 0xFF.
  CheckCases(back_buffer, 0x20A04020u, 0x9020C0F0u, 0xFFA04020u, false);
  back_buffer->Release();
}

struct AlphaTestCase {
  DWORD function;
  DWORD reference;
  std::uint32_t alpha;
  bool drawn;
};

// Each case draws a white 2 x 2 quad along the top row over a black clear. A pixel left black
// means the test rejected it. The pairs straddle each boundary, for example LESS with 0x7F against
// 0x80 passing while 0x80 fails.
TEST_F(D3d9DeviceTest, AlphaTestComparesTheRoundedAlphaWithTheReference) {
  const AlphaTestCase cases[] = {
      {D_D3DCMP_NEVER, 0x00, 0xFF, false},        {D_D3DCMP_LESS, 0x80, 0x7F, true},
      {D_D3DCMP_LESS, 0x80, 0x80, false},         {D_D3DCMP_EQUAL, 0x80, 0x80, true},
      {D_D3DCMP_EQUAL, 0x80, 0x81, false},        {D_D3DCMP_LESSEQUAL, 0x80, 0x80, true},
      {D_D3DCMP_LESSEQUAL, 0x80, 0x81, false},    {D_D3DCMP_GREATER, 0x80, 0x81, true},
      {D_D3DCMP_GREATER, 0x80, 0x80, false},      {D_D3DCMP_NOTEQUAL, 0x80, 0x80, false},
      {D_D3DCMP_NOTEQUAL, 0x00, 0x01, true},      {D_D3DCMP_GREATEREQUAL, 0x01, 0x01, true},
      {D_D3DCMP_GREATEREQUAL, 0x01, 0x00, false}, {D_D3DCMP_ALWAYS, 0xFF, 0x00, true},
  };
  device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device_->SetRenderState(D_D3DRS_ALPHATESTENABLE, TRUE);
  // Alpha from the vertex colour alone, so that it reaches the test.
  device_->SetTextureStageState(0, D_D3DTSS_ALPHAOP, D_D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D_D3DTSS_ALPHAARG1, D_D3DTA_DIFFUSE);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    device_->SetRenderState(D_D3DRS_ALPHAFUNC, cases[i].function);
    device_->SetRenderState(D_D3DRS_ALPHAREF, cases[i].reference);
    // The case's alpha goes in the top byte over white colour, so a drawn quad reads 0xFFFFFFFF.
    DrawQuad(static_cast<int>(i) * 2, 0, 2, 2, cases[i].alpha << 24 | 0xFFFFFFu);
  }
  std::vector<std::uint32_t> pixels = ReadTarget();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(pixels[i * 2], cases[i].drawn ? 0xFFFFFFFFu : 0xFF000000u)
        << "function " << cases[i].function << " reference " << cases[i].reference << " alpha " << cases[i].alpha;
  }
}

// A colour declared in a stream that holds no data reads as zero, its alpha
// included: blended, or alpha-tested, such a quad leaves the target as it
// was rather than drawing black.
TEST_F(D3d9DeviceTest, AColourFromAStreamWithoutDataIsTransparent) {
  // The colour is declared in stream 1, but DrawPrimitiveUP supplies only stream 0, so that colour
  // has no data behind it.
  const D_D3DVERTEXELEMENT9 elements[] = {{0, 0, D_D3DDECLTYPE_FLOAT4, 0, D_D3DDECLUSAGE_POSITIONT, 0},
                                          {1, 0, D_D3DDECLTYPE_D3DCOLOR, 0, D_D3DDECLUSAGE_COLOR, 0},
                                          D_D3DDECL_END()};
  D_IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D_D3D_OK);
  device_->SetVertexDeclaration(declaration);
  device_->SetTextureStageState(0, D_D3DTSS_COLOROP, D_D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D_D3DTSS_COLORARG1, D_D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D_D3DTSS_ALPHAOP, D_D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D_D3DTSS_ALPHAARG1, D_D3DTA_DIFFUSE);
  constexpr float kW = kWidth, kH = kHeight;
  // Four pre-transformed vertices drawn as a strip cover the whole target.
  const float quad[4][4] = {{0, 0, 0.5f, 1}, {kW, 0, 0.5f, 1}, {0, kH, 0.5f, 1}, {kW, kH, 0.5f, 1}};
  constexpr std::uint32_t kUnder = 0x336699u;
  const struct {
    const char* name;
    std::vector<std::pair<D_D3DRENDERSTATETYPE, DWORD>> states;
  } cases[] = {
      {"blended",
       {{D_D3DRS_ALPHABLENDENABLE, TRUE},
        {D_D3DRS_SRCBLEND, D_D3DBLEND_SRCALPHA},
        {D_D3DRS_DESTBLEND, D_D3DBLEND_INVSRCALPHA}}},
      {"alpha-tested",
       {{D_D3DRS_ALPHATESTENABLE, TRUE}, {D_D3DRS_ALPHAFUNC, D_D3DCMP_GREATEREQUAL}, {D_D3DRS_ALPHAREF, 1}}},
  };
  for (const auto& c : cases) {
    device_->Clear(0, nullptr, D_D3DCLEAR_TARGET, kUnder, 1.0f, 0);
    for (const auto& [state, value] : c.states) device_->SetRenderState(state, value);
    EXPECT_EQ(device_->DrawPrimitiveUP(D_D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D_D3D_OK) << c.name;
    // Only the RGB of the centre pixel is checked against the colour under the quad.
    EXPECT_EQ(PixelAt(kWidth / 2, kHeight / 2) & 0xFFFFFFu, kUnder) << c.name;
    // Both enables are switched off after each case, so the next one starts with neither.
    device_->SetRenderState(D_D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D_D3DRS_ALPHATESTENABLE, FALSE);
  }
  // The declaration is unset before the test's reference to it is released.
  device_->SetVertexDeclaration(nullptr);
  declaration->Release();
}

}  // namespace
