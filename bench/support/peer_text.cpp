/*
 * Draws text with FreeType and pixman: the constructor opens the face fontconfig picks for
 * Japanese, AddLine rasterises each character at a size into a pixman glyph cache shared by all
 * lines and records the line's positioned glyphs with a solid-colour source, and Draw composites
 * every line in one call per line. The cache owns the glyph images; each line owns its colour
 * image, which the destructor releases.
 */
#include "support/peer_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "support/japanese_face.h"

namespace wqbench {

namespace {

// The rendered glyph as an a8 image (rows padded to 4 bytes, as pixman
// wants them); the cache keeps its own copy.
pixman_image_t* GlyphImage(const FT_Bitmap& bitmap, std::vector<std::uint8_t>* bytes) {
  const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
  // Rounds the width up to a multiple of 4: width 13 gives stride 16.
  const int stride = (width + 3) & ~3;
  bytes->assign(static_cast<std::size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) (*bytes)[y * stride + x] = bitmap.buffer[y * bitmap.pitch + x];
  // pixman uses the bytes in place without copying, so the image is valid only until *bytes is
  // next assigned.
  return pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<std::uint32_t*>(bytes->data()), stride);
}

}  // namespace

struct PeerText::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

PeerText::PeerText() : face_(std::make_unique<Face>()), cache_(pixman_glyph_cache_create()) {
  // On any failure the face stays null, and every later AddLine returns false.
  if (FT_Init_FreeType(&face_->library) != 0 ||
      FT_New_Face(face_->library, JapaneseFaceFile().c_str(), 0, &face_->face) != 0)
    face_->face = nullptr;
}

PeerText::~PeerText() {
  for (Line& line : lines_) pixman_image_unref(line.colour);
  pixman_glyph_cache_destroy(cache_);
  // The face is released before the library that opened it.
  if (face_->face) FT_Done_Face(face_->face);
  if (face_->library) FT_Done_FreeType(face_->library);
}

bool PeerText::AddLine(const std::string& text, int pixelSize, int x, int y, std::uint32_t rgb) {
  FT_Face face = face_->face;
  if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  // Multiplying by 0x101 widens 8 bits to pixman's 16: 0xF1 becomes 0xF1F1.
  const auto channel = [rgb](int shift) { return static_cast<std::uint16_t>((rgb >> shift & 0xFF) * 0x101); };
  const pixman_color_t colour{channel(16), channel(8), channel(0), 0xFFFF};
  Line line{pixman_image_create_solid_fill(&colour), {}};
  // The ascender is in 26.6 fixed point; shifting by 6 gives whole pixels, putting the baseline
  // that far below the line's top.
  const int baseline = y + static_cast<int>(face->size->metrics.ascender >> 6);
  int penX = x;
  std::vector<std::uint8_t> bytes;
  for (const char character : text) {
    // Each byte of text is loaded as its own character code.
    if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    // A key per character and size, as the cache holds every line's glyphs.
    void* key = reinterpret_cast<void*>(static_cast<std::uintptr_t>(pixelSize << 8 | character));
    // pixman requires the cache frozen around inserts; lookup before insert keeps a character only
    // once.
    pixman_glyph_cache_freeze(cache_);
    if (pixman_glyph_cache_lookup(cache_, face, key) == nullptr) {
      pixman_image_t* image = GlyphImage(slot->bitmap, &bytes);
      // The origin is given as minus the bitmap's left bearing and its top, placing the bitmap
      // relative to the pen on the baseline.
      pixman_glyph_cache_insert(cache_, face, key, -slot->bitmap_left, slot->bitmap_top, image);
      pixman_image_unref(image);
    }
    pixman_glyph_cache_thaw(cache_);
    line.glyphs.push_back({penX, baseline, pixman_glyph_cache_lookup(cache_, face, key)});
    // The advance is also 26.6 fixed point.
    penX += static_cast<int>(slot->advance.x >> 6);
  }
  lines_.push_back(std::move(line));
  return true;
}

void PeerText::Draw(pixman_image_t* destination) const {
  for (const Line& line : lines_)
    pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, line.colour, destination, 0, 0, 0, 0, cache_,
                                    static_cast<int>(line.glyphs.size()), line.glyphs.data());
}

}  // namespace wqbench
