// A font whose character set the machine cannot give is made in the
// default and then the Shift-JIS set; a font without a face name falls back
// to the default set; when every attempt fails, creation says so in the log
// and leaves no handle behind.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/framework/screen_test_support.h"

namespace {

constexpr unsigned kDefaultCharSet = 1;
constexpr unsigned kShiftJisCharSet = 128;
constexpr unsigned kHangeulCharSet = 129;
constexpr int kHangeulClass = 2;

const char kNamedFaceFailed[] = "指定のフォントの作成に失敗しました";
const char kFontFailed[] = "フォントの作成に失敗しました";

class FontFallbackTest : public wqtest::ScreenTest {
 protected:
  void TearDown() override {
    for (unsigned charSet : {kDefaultCharSet, kShiftJisCharSet, kHangeulCharSet})
      WqControlSetFontCharSetRefused(charSet, false);
    ScreenTest::TearDown();
  }
  static void Refuse(const std::vector<unsigned>& charSets) {
    for (unsigned charSet : charSets) WqControlSetFontCharSetRefused(charSet, true);
  }
  static int Create(const char* face, int charSetClass) {
    return CreateFontToHandle(face, 16, -1, 0, charSetClass, -1, 0, -1, -1);
  }
  // The times the line was logged; the named face's line contains the other.
  int Logged(const std::string& line) const {
    const std::string log = ReadLog();
    int count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }
};

struct FallbackCase {
  const char* name;
  const char* face;
  int charSetClass;
  std::vector<unsigned> refused;
};

TEST_F(FontFallbackTest, EachFallbackIsTriedInTurn) {
  Start(0);
  const FallbackCase cases[] = {
      {"named, default set", "メイリオ", kHangeulClass, {kHangeulCharSet}},
      {"named, default set only", "メイリオ", kHangeulClass, {kHangeulCharSet, kShiftJisCharSet}},
      {"named, Shift-JIS set", "メイリオ", kHangeulClass, {kHangeulCharSet, kDefaultCharSet}},
      {"unnamed, default set", nullptr, kHangeulClass, {kHangeulCharSet}},
      {"unnamed, from Shift-JIS", nullptr, 1, {kShiftJisCharSet}},
  };
  for (const FallbackCase& c : cases) {
    Refuse(c.refused);
    const int font = Create(c.face, c.charSetClass);
    EXPECT_EQ(IsFontHandleValid(font), 1) << c.name;
    DeleteFont(font);
    for (unsigned charSet : c.refused) WqControlSetFontCharSetRefused(charSet, false);
  }
  EXPECT_EQ(Logged(kFontFailed), 0);
}

TEST_F(FontFallbackTest, ANamedFaceThatCannotBeMadeIsLoggedAndLeavesNoHandle) {
  Start(0);
  const int before = Create(nullptr, 1);
  ASSERT_NE(before, -1);
  DeleteFont(before);  // its slot is the lowest free one again
  Refuse({kHangeulCharSet, kDefaultCharSet, kShiftJisCharSet});
  EXPECT_EQ(Create("メイリオ", kHangeulClass), -1);
  EXPECT_EQ(Logged(kNamedFaceFailed), 1);
  EXPECT_EQ(Logged(kFontFailed), 1);
  WqControlSetFontCharSetRefused(kDefaultCharSet, false);
  const int after = Create(nullptr, 1);
  EXPECT_EQ(after & 0xFFFF, before & 0xFFFF);
}

TEST_F(FontFallbackTest, AnUnnamedFontThatCannotBeMadeIsLogged) {
  Start(0);
  // The fall-backs of an unnamed font all ask for the default set.
  Refuse({kHangeulCharSet, kDefaultCharSet});
  EXPECT_EQ(Create(nullptr, kHangeulClass), -1);
  EXPECT_EQ(Logged(kFontFailed), 1);
  EXPECT_EQ(Logged(kNamedFaceFailed), 0);
}

}  // namespace
