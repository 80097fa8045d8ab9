// Storing and reading face names as LOGFONTA holds them.
#include "gdi32/face_name.h"

#include <cstring>

#include "kernel32/path_characters.h"

namespace wqplat {

// Zeroes the whole field first, so a null name gives an empty name and the stored text is always
// terminated. Only whole CP932 characters are copied, up to LF_FACESIZE - 1 bytes.
void StoreFaceName(LPCSTR name, CHAR (&field)[LF_FACESIZE]) {
  std::memset(field, 0, sizeof(field));
  if (!name) return;
  const std::string_view text(name);
  size_t length = 0;
  while (length < text.size()) {
    const size_t char_length = Cp932CharLength(text, length);
    // A double-byte character starting at byte 30 would end at byte 32, past the 31 allowed, so
    // copying stops at 30 rather than splitting it.
    if (length + char_length > LF_FACESIZE - 1) break;
    length += char_length;
  }
  std::memcpy(field, name, length);
}

std::string_view FaceNameOf(const LOGFONTA& font) {
  // Bounded by LF_FACESIZE, so a field that lacks a terminator still yields at most that many
  // bytes.
  return std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

}  // namespace wqplat
