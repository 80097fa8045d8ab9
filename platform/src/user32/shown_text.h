// Outside bytes (script words, paths) made fit for a line a person reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wqplat {

// The bytes as a terminal can show them: printable ASCII and well-formed
// UTF-8 stay as they are; control bytes, DEL, C1 controls, characters that
// show as nothing (a byte-order mark) and bytes that are not UTF-8 become
// \xNN, and a backslash \\, so that every byte can be told from the line. Past `most_characters` characters the
// rest is left out and the whole length given: "ABC... (102400 bytes)".
std::string ShownText(std::string_view bytes, std::size_t most_characters);

}  // namespace wqplat
