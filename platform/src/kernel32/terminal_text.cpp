// Choosing the terminal's character set and converting to it.
#include "kernel32/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>

#include "kernel32/iconv_conversion.h"
#include "kernel32/text_encoding.h"

namespace wqplat {
namespace {

constexpr char kUtf8[] = "UTF-8";

// Upper-cased letters and digits only: "utf8", "UTF-8" and "Utf_8" match.
std::string Folded(std::string_view name) {
  std::string folded;
  for (unsigned char c : name) {
    if (std::isalnum(c)) folded += static_cast<char>(std::toupper(c));
  }
  return folded;
}

// The locale variable that decides LC_CTYPE, as setlocale reads them.
std::string CtypeLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The character set of the locale: asked of the C library without changing
// the process's own locale; for a locale that is not installed, the part of
// its name between '.' and '@'.
std::string LocaleCharset() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr)) {
    std::string charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return charset;
  }
  const std::string name = CtypeLocaleName();
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return {};
  return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

bool IconvKnows(const std::string& charset) {
  iconv_t probe = iconv_open(charset.c_str(), kUtf8);
  if (probe == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(probe);
  return true;
}

std::string ChooseTerminalCharset() {
  const std::string charset = LocaleCharset();
  const std::string folded = Folded(charset);
  const bool plain_ascii = folded.empty() || folded == "ANSIX341968" || folded == "ASCII" || folded == "USASCII";
  if (plain_ascii || folded == "UTF8" || !IconvKnows(charset)) return kUtf8;
  return charset;
}

}  // namespace

const std::string& TerminalCharset() {
  static const std::string charset = ChooseTerminalCharset();
  return charset;
}

std::string Cp932ToTerminal(std::string_view text) {
  const std::string utf8 = Cp932ToUtf8(text);
  const std::string& charset = TerminalCharset();
  if (charset == kUtf8) return utf8;
  bool substituted = false;
  return ConvertEncoding((charset + "//TRANSLIT").c_str(), kUtf8, utf8, 1, "?", substituted);
}

}  // namespace wqplat
