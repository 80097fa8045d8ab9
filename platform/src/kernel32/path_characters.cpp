// Reading code page 932 names byte by byte: characters, separators and case.
#include "kernel32/path_characters.h"

namespace wqplat {

std::vector<std::string> SplitPathComponents(std::string_view path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // Stepping by whole characters keeps a trail byte equal to a backslash or slash from splitting
  // the name.
  for (std::size_t i = 0; i < path.size(); i += Cp932CharLength(path, i)) {
    if (IsPathSeparator(path[i])) {  // never a lead byte
      components.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece is always added: an empty path gives one empty component, and "a\" gives "a"
  // and "".
  components.emplace_back(path.substr(start));
  return components;
}

std::string FoldNameCase(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size();) {
    std::size_t length = Cp932CharLength(folded, i);
    // Only single-byte letters change; a trail byte in the a–z range stays as it is.
    if (length == 1 && folded[i] >= 'a' && folded[i] <= 'z') folded[i] = static_cast<char>(folded[i] - 'a' + 'A');
    i += length;
  }
  return folded;
}

bool HasInvalidNameCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = Cp932CharLength(name, i);
    if (length == 1) {
      unsigned char c = static_cast<unsigned char>(name[i]);
      // Only single-byte characters are tested: bytes below 0x20 and the seven reserved marks.
      if (c < 0x20 || std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) {
        return true;
      }
    }
    i += length;
  }
  return false;
}

}  // namespace wqplat
