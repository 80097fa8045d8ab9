// Outside bytes in a line a person reads: every byte told, nothing hidden,
// and a long text cut with its length.
#include "user32/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct Shown {
  std::string bytes;
  std::string line;
};

TEST(ShownText, EscapesWhatATerminalCannotShowTable) {
  const Shown cases[] = {
      {"F12 keys.txt", "F12 keys.txt"},
      {"a\\b", "a\\\\b"},
      {"\0\t\r\n\x1b\x7f"s, "\\x00\\x09\\x0d\\x0a\\x1b\\x7f"},
      {"\xe3\x81\x82\xf0\x9f\x98\x80\xc2\xa0", "\xe3\x81\x82\xf0\x9f\x98\x80\xc2\xa0"},
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"A\xe3\x81", "A\\xe3\\x81"},                  // cut short
      {"\x81\xff", "\\x81\\xff"},
      {"\xc2\x85", "\\xc2\\x85"},             // C1 control
      {"\xef\xbb\xbf!", "\\xef\\xbb\\xbf!"},  // byte-order mark
      {"\xe2\x80\x8b\xe2\x80\xae", "\\xe2\\x80\\x8b\\xe2\\x80\\xae"},
  };
  for (const Shown& shown : cases) {
    SCOPED_TRACE(shown.line);
    EXPECT_EQ(wqplat::ShownText(shown.bytes, 40), shown.line);
  }
}

// Characters are counted as a person sees them: a UTF-8 character or one
// escaped byte is one.
TEST(ShownText, CutsPastTheCharactersGivenTable) {
  std::string japanese;
  for (int i = 0; i < 5; ++i) japanese += "\xe3\x81\x82";
  const Shown cases[] = {
      {std::string(4, 'x'), "xxxx"},
      {std::string(5, 'x'), "xxxx... (5 bytes)"},
      {japanese, "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82... (15 bytes)"},
      {std::string(5, '\0'), "\\x00\\x00\\x00\\x00... (5 bytes)"},
  };
  for (const Shown& shown : cases) {
    SCOPED_TRACE(shown.line);
    EXPECT_EQ(wqplat::ShownText(shown.bytes, 4), shown.line);
  }
}

}  // namespace
