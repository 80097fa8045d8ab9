// Reading a frame number, and saying why a word is none.
#include "user32/frame_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "user32/shown_text.h"

namespace wqplat {
namespace {

// Enough of a word to recognise it; a longer one is cut with its length.
constexpr std::size_t kShownWordCharacters = 40;

}  // namespace

bool IsPlainDecimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> ParseFrameNumber(std::string_view word, std::string* error) {
  const std::string shown = ShownText(word, kShownWordCharacters);
  if (!IsPlainDecimal(word)) {
    *error = word.starts_with('-') && IsPlainDecimal(word.substr(1)) ? "frame " + shown + " is negative"
                                                                     : "\"" + shown + "\" is not a frame number";
    return std::nullopt;
  }
  std::uint64_t frame = 0;
  if (std::from_chars(word.data(), word.data() + word.size(), frame).ec == std::errc::result_out_of_range) {
    *error = "frame " + shown + " is past the last frame, " + std::to_string(std::numeric_limits<std::uint64_t>::max());
    return std::nullopt;
  }
  return frame;
}

}  // namespace wqplat
