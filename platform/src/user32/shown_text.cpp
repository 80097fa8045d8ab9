// Escaping and cutting outside bytes for a line a person reads.
#include "user32/shown_text.h"

#include <cstdint>
#include <cstdio>

namespace wqplat {
namespace {

// Characters a terminal shows as nothing or acts upon: C1 controls move the
// cursor as C0 controls do; the rest have no width or turn the text's
// direction, so that a byte-order mark or a zero-width space would hide.
bool IsUnseen(std::uint32_t code) {
  return code <= 0x9F || (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
         (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB);
}

// The length of the well-formed UTF-8 sequence (no overlong forms,
// surrogates or code points past U+10FFFF) of a visible non-ASCII
// character at the start of `bytes`, or 0.
std::size_t ShowableSequenceLength(std::string_view bytes) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  const std::uint8_t lead = byte(0);
  std::size_t length;
  std::uint32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at) & 0x3Fu);
  }
  constexpr std::uint32_t kLeastOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeastOfLength[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return IsUnseen(code) ? 0 : length;
}

void AppendEscaped(std::uint8_t byte, std::string* shown) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  shown->append(escaped);
}

}  // namespace

std::string ShownText(std::string_view bytes, std::size_t most_characters) {
  std::string shown;
  std::size_t at = 0;
  for (std::size_t characters = 0; at < bytes.size() && characters < most_characters; ++characters) {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    if (byte == '\\') {
      shown.append("\\\\");
      ++at;
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown.push_back(static_cast<char>(byte));
      ++at;
    } else if (const std::size_t length = byte >= 0x80 ? ShowableSequenceLength(bytes.substr(at)) : 0; length > 0) {
      shown.append(bytes.substr(at, length));
      at += length;
    } else {
      AppendEscaped(byte, &shown);
      ++at;
    }
  }
  if (at < bytes.size()) shown += "... (" + std::to_string(bytes.size()) + " bytes)";
  return shown;
}

}  // namespace wqplat
