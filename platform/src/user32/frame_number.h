// Frame numbers as replays write them: in an input script's lines and in
// the list of frames to capture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wqplat {

// One or more of the digits 0 to 9 and nothing else: no sign, no spaces.
bool IsPlainDecimal(std::string_view text);

// The frame `word` names, written in decimal digits alone (no sign, no
// spaces) and within 64 bits; or nothing with `error` saying why, such as
// "frame -5 is negative", the word shown escaped and cut.
std::optional<std::uint64_t> ParseFrameNumber(std::string_view word, std::string* error);

}  // namespace wqplat
