// Glyph rasterising through GetGlyphOutlineA (size query, then the bits, as
// the font cache asks) beside FreeType's own FT_Load_Char with rendering, for
// the same characters of the same face at the same size, in alternating
// blocks. Each block's process CPU and wall time per pass over the text are
// printed as min, median and max with the ratio FreeType / GDI layer: the
// GDI layer adds code-page decoding, format conversion and copies.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "support/block_timing.h"
#include "support/japanese_face.h"

namespace {

constexpr int kCellHeight = 16;
constexpr int kBlocks = 15;
constexpr int kPassesPerBlock = 200;

// The same text twice: in code page 932 for GDI, in UTF-32 for FreeType.
const char kTextCp932[] = "漢字とかなカナ、文字列の描画速度を測ります。ABCxyz0123ｱｲｳｴｵ";
const char32_t kTextUtf32[] = U"漢字とかなカナ、文字列の描画速度を測ります。ABCxyz0123ｱｲｳｴｵ";

std::vector<UINT> Cp932Codes() {
  std::vector<UINT> codes;
  const std::string text = kTextCp932;
  for (size_t i = 0; i < text.size(); ++i) {
    UINT code = static_cast<unsigned char>(text[i]);
    if (((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)) && i + 1 < text.size()) {
      code = code << 8 | static_cast<unsigned char>(text[++i]);
    }
    codes.push_back(code);
  }
  return codes;
}

// The GDI side: a font selected into a memory DC.
class GdiGlyphs {
 public:
  GdiGlyphs() : codes_(Cp932Codes()), dc_(CreateCompatibleDC(nullptr)), buffer_(64 * 64) {
    font_ = CreateFontA(kCellHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                        FIXED_PITCH, "ＭＳ ゴシック");
    previous_ = SelectObject(dc_, font_);
  }
  ~GdiGlyphs() {
    SelectObject(dc_, previous_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  GdiGlyphs(const GdiGlyphs&) = delete;
  GdiGlyphs& operator=(const GdiGlyphs&) = delete;
  int count() const { return static_cast<int>(codes_.size()); }

  // Every character once, as the font cache asks: the size, then the bits.
  // False when a glyph failed or would not fit the buffer.
  bool Pass() {
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (UINT code : codes_) {
      GLYPHMETRICS gm;
      const DWORD size = GetGlyphOutlineA(dc_, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
      if (size == GDI_ERROR || size > buffer_.size()) return false;
      GetGlyphOutlineA(dc_, code, GGO_GRAY8_BITMAP, &gm, size, buffer_.data(), &identity);
    }
    return true;
  }

 private:
  std::vector<UINT> codes_;
  HDC dc_;
  HFONT font_;
  HGDIOBJ previous_;
  std::vector<BYTE> buffer_;
};

// The peer: FreeType on the face fontconfig picks.
class FreeTypeGlyphs {
 public:
  FreeTypeGlyphs() : text_(kTextUtf32) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, wqbench::JapaneseFaceFile().c_str(), 0, &face_) != 0) face_ = nullptr;
    else FT_Set_Pixel_Sizes(face_, 0, kCellHeight);
  }
  ~FreeTypeGlyphs() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
  FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;
  bool ok() const { return face_ != nullptr; }

  void Pass() {
    for (char32_t codePoint : text_) FT_Load_Char(face_, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
  }

 private:
  std::u32string text_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace

int main() {
  GdiGlyphs gdi;
  FreeTypeGlyphs freeType;
  if (!freeType.ok() || !gdi.Pass()) {
    std::printf("no face, or a glyph failed\n");
    return 1;
  }
  bool failed = false;
  const auto ours = [&] {
    for (int pass = 0; pass < kPassesPerBlock; ++pass) failed = !gdi.Pass() || failed;
  };
  const auto peer = [&] {
    for (int pass = 0; pass < kPassesPerBlock; ++pass) freeType.Pass();
  };
  wqbench::Samples ourSamples, peerSamples;
  wqbench::TimeInTurns(kPassesPerBlock, kBlocks, ours, peer, &ourSamples, &peerSamples);
  std::printf("%d blocks of %d passes over %d characters at %d pixels; ours GetGlyphOutlineA, peer FT_Load_Char\n",
              kBlocks, kPassesPerBlock, gdi.count(), kCellHeight);
  wqbench::PrintBlockComparison("glyph rasterising", "pass", ourSamples, peerSamples);
  return failed ? 1 : 0;
}
