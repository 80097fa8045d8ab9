// Converting between the narrow code pages and UTF-16.
#include "kernel32/wide_text.h"

#include <bit>

#include "kernel32/iconv_conversion.h"

namespace wqplat {
namespace {

// UTF-16 in the machine's own byte order, so the converted bytes can be copied into char16_t units
// just as they are.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

}  // namespace

std::u16string NarrowToUtf16(std::string_view text, const char* charset, bool& substituted) {
  static constexpr char16_t kQuestionMark = u'?';
  // The question mark is passed as its two native bytes, and the 1 matches the rule of one
  // substitute for each narrow input byte that does not convert.
  const std::string bytes = ConvertEncoding(
      kUtf16, charset, text, 1, std::string_view(reinterpret_cast<const char*>(&kQuestionMark), 2), substituted);
  // Two bytes make one unit, so 6 converted bytes give 3 units.
  std::u16string wide(bytes.size() / 2, u'\0');
  bytes.copy(reinterpret_cast<char*>(wide.data()), wide.size() * 2);
  return wide;
}

std::string Utf16ToNarrow(std::u16string_view text, const char* charset, char substitute, bool& substituted) {
  return ConvertEncoding(charset, kUtf16, std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2),
                         2, std::string_view(&substitute, 1), substituted);
}

}  // namespace wqplat
