// Text for the terminal: code page 932 converted to the character set that
// the locale names for LC_CTYPE, as a program at a terminal writes it.
#pragma once

#include <string>
#include <string_view>

namespace wqplat {

// The character set, chosen once, from LC_ALL, else LC_CTYPE, else LANG:
// an installed locale's own, else the one its name carries ("xx.EUC-JP").
// UTF-8 when the locale names none beyond plain ASCII (C, POSIX, nothing
// set), as terminals are today, or one that iconv does not know.
const std::string& TerminalCharset();

// Code page 932 text in the terminal's character set; characters it lacks
// become what iconv transliterates them to, or '?'.
std::string Cp932ToTerminal(std::string_view text);

}  // namespace wqplat
