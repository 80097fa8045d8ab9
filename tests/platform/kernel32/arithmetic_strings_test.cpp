/*
 * Checks three kernel32 calls against fixed results: how MulDiv rounds and fails, how lstrcmpW
 * orders strings and null pointers, and that DeleteFileW finds a file by a wide name whose narrow
 * form is the name on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/windows.h"
#include "support/temp_dir.h"

namespace {

// Worked cases: 5*1/2 is 2.5 and gives 3, and -2.5 gives -3 whichever sign is negative; 7/3 rounds
// down to 2, 8/3 up to 3; 2^30*8/4 is 2^31, past int, so -1; 2^30*2^30 is 2^60 before dividing
// back to 2^30.
TEST(ArithmeticStringsTest, MulDivRoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {100'000, 30, 1'000, 3'000},  // plain
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {5, 1, -2, -3},
      {-5, -1, -2, -3},
      {5, -1, -2, 3},
      {7, 1, 3, 2},
      {8, 1, 3, 3},                                      // below and above one half
      {0x40000000, 8, 4, -1},                            // the result does not fit
      {0x40000000, 0x40000000, 0x40000000, 0x40000000},  // the product needs 64 bits
      {1, 1, 0, -1},                                     // no denominator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << "*" << c.numerator << "/" << c.denominator);
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
  }
}

TEST(ArithmeticStringsTest, LstrcmpWComparesCaseSensitivelyWithNullFirst) {
  EXPECT_EQ(lstrcmpW(u"Output", u"Output"), 0);
  EXPECT_LT(lstrcmpW(u"Out", u"Output"), 0);
  EXPECT_GT(lstrcmpW(u"Output", u"Out"), 0);
  EXPECT_NE(lstrcmpW(u"output", u"Output"), 0);
  // A null pointer sorts before even the empty string, and two nulls compare equal.
  EXPECT_LT(lstrcmpW(nullptr, u""), 0);
  EXPECT_GT(lstrcmpW(u"", nullptr), 0);
  EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
}

TEST(ArithmeticStringsTest, DeleteFileWDeletesByAWideName) {
  wqtest::TempDir dir;
  dir.WriteFile("\xE5\x8B\x95\xE7\x94\xBB.tmp", "x");  // a Japanese name, UTF-8 on disk
  std::u16string windows_path;
  for (char c : dir.WindowsPath()) windows_path += static_cast<char16_t>(c);
  // The name passed ends in .TMP while the file ends in .tmp, and the file is still deleted.
  EXPECT_TRUE(DeleteFileW((windows_path + u"\\\u52D5\u753B.TMP").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "\xE5\x8B\x95\xE7\x94\xBB.tmp"));
  EXPECT_FALSE(DeleteFileW((windows_path + u"\\\u52D5\u753B.TMP").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A character that no narrow name can hold.
  EXPECT_FALSE(DeleteFileW((windows_path + u"\\\U0001F600.tmp").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

}  // namespace
