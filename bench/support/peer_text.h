// Text as a user of pixman draws it: FreeType rasterises each character of
// a face once into pixman's glyph cache, and every frame composites the
// cached glyphs of a line in one solid colour over the destination.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wqbench {

class PeerText {
 public:
  PeerText();
  ~PeerText();
  PeerText(const PeerText&) = delete;
  PeerText& operator=(const PeerText&) = delete;

  // Caches the characters of `text` at `pixelSize` and lays them out with
  // the line's top-left at (x, y), in colour 0xRRGGBB. False when the face
  // would not load.
  bool AddLine(const std::string& text, int pixelSize, int x, int y, std::uint32_t rgb);
  // Composites every line over `destination`.
  void Draw(pixman_image_t* destination) const;

 private:
  struct Line {
    pixman_image_t* colour;
    std::vector<pixman_glyph_t> glyphs;
  };
  struct Face;
  std::unique_ptr<Face> face_;
  pixman_glyph_cache_t* cache_;
  std::vector<Line> lines_;
};

}  // namespace wqbench
