// Directory searches: wildcards, the entries listed and what they report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel32_file.h"
#include "support/temp_dir.h"

namespace {

class FindFilesTest : public testing::Test {
 protected:
  // The files mix cases, include a dot-file and a non-ASCII name, and "Sub/inner.txt" also gives a
  // subfolder "Sub" to search into.
  void SetUp() override {
    dir_.WriteFile("Alpha.TXT", "12345");
    dir_.WriteFile("beta.txt", "");
    dir_.WriteFile("gamma.dat", "");
    dir_.WriteFile(".hidden", "");
    dir_.WriteFile("Sub/inner.txt", "");
    dir_.WriteFile(reinterpret_cast<const char*>(u8"表ソ.txt"), "");
  }

  // Collects cFileName from FindFirstFileA and then each FindNextFileA until one fails. That last
  // failure must be ERROR_NO_MORE_FILES, and FindClose must succeed. A failing first call becomes
  // the single entry "error N", so the tables can list errors beside names. The comparison is
  // exact, so the tables also fix the order, which puts . and .. first and the rest by name
  // ignoring case.
  std::vector<std::string> ListNames(const std::string& pattern) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((dir_.WindowsPath() + "\\" + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  wqtest::TempDir dir_;
};

TEST_F(FindFilesTest, WildcardsListExactlyTheMatchingNames) {
  // Notable rows: "*.*" and "sub.*" also match names without a dot, matching ignores case, and '?'
  // counts characters rather than bytes. Either separator may appear before the last element. No
  // match gives ERROR_FILE_NOT_FOUND, while a missing folder or a file used as a folder gives
  // ERROR_PATH_NOT_FOUND.
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  } cases[] = {
      {"*", {".", "..", ".hidden", "Alpha.TXT", "beta.txt", "gamma.dat", "Sub", "表ソ.txt"}},
      {"*.*", {".", "..", ".hidden", "Alpha.TXT", "beta.txt", "gamma.dat", "Sub", "表ソ.txt"}},
      {"*.txt", {"Alpha.TXT", "beta.txt", "表ソ.txt"}},
      {"?ETA.*", {"beta.txt"}},
      {"*A*.???", {"Alpha.TXT", "beta.txt", "gamma.dat"}},
      {"SUB", {"Sub"}},
      {"sub.*", {"Sub"}},
      {"表*", {"表ソ.txt"}},
      {"??.txt", {"表ソ.txt"}},  // a double-byte character is one '?'
      {"SUB\\*.TXT", {"inner.txt"}},
      {"sub/*", {".", "..", "inner.txt"}},
      {"*.none", {"error " + std::to_string(ERROR_FILE_NOT_FOUND)}},
      {"missing\\*", {"error " + std::to_string(ERROR_PATH_NOT_FOUND)}},
      {"beta.txt\\*", {"error " + std::to_string(ERROR_PATH_NOT_FOUND)}},
  };
  for (const Case& c : cases) EXPECT_EQ(ListNames(c.pattern), c.expected) << c.pattern;
}

TEST_F(FindFilesTest, EntriesCarryAttributesSizesAndTimes) {
  // 2001-09-09 01:46:40 UTC plus 1.5 microseconds.
  timespec times[2] = {{1000000000, 1500}, {1000000000, 1500}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_.path() / "Alpha.TXT").c_str(), times, 0), 0);
  // Seconds since the Unix epoch plus the seconds between the FILETIME and Unix epochs, times 10^7
  // for 100-nanosecond units. The 1500 ns adds 15 units.
  const ULONGLONG expected_time = (1000000000ull + 11644473600ull) * 10000000ull + 15;

  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((dir_.WindowsPath() + "\\alpha.txt").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "Alpha.TXT");
  // The search by "alpha.txt" returns the on-disk spelling, no short name, and only ARCHIVE for a
  // plain file.
  EXPECT_STREQ(data.cAlternateFileName, "");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  auto as_number = [](FILETIME t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
  EXPECT_EQ(as_number(data.ftLastWriteTime), expected_time);
  EXPECT_EQ(as_number(data.ftLastAccessTime), expected_time);
  // Only the creation time's presence is checked.
  EXPECT_NE(as_number(data.ftCreationTime), 0u);
  FindClose(search);

  // ".*" matches "." and "..", which report only DIRECTORY, and the dot-file, which is reported
  // HIDDEN as well as ARCHIVE.
  search = FindFirstFileA((dir_.WindowsPath() + "\\.*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::pair<std::string, DWORD>> listed;
  do listed.emplace_back(data.cFileName, data.dwFileAttributes);
  while (FindNextFileA(search, &data));
  FindClose(search);
  EXPECT_EQ(listed,
            (std::vector<std::pair<std::string, DWORD>>{{".", FILE_ATTRIBUTE_DIRECTORY},
                                                        {"..", FILE_ATTRIBUTE_DIRECTORY},
                                                        {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN}}));
}

TEST_F(FindFilesTest, TheDriveRootListsNoDotEntries) {
  WIN32_FIND_DATAA data;
  // A drive root is expected to list no dot entries, and the test also expects a "tmp" entry
  // there.
  HANDLE search = FindFirstFileA("C:\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  bool found_tmp = false;
  do {
    EXPECT_STRNE(data.cFileName, ".");
    EXPECT_STRNE(data.cFileName, "..");
    found_tmp |= std::string(data.cFileName) == "tmp";
  } while (FindNextFileA(search, &data));
  EXPECT_TRUE(found_tmp);
  FindClose(search);
}

TEST_F(FindFilesTest, BadArgumentsAndHandlesFailCleanly) {
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null result structure fails. A pattern ending in a separator gives ERROR_FILE_NOT_FOUND, and
  // a 300-character name gives ERROR_FILENAME_EXCED_RANGE.
  EXPECT_EQ(FindFirstFileA((dir_.WindowsPath() + "\\*").c_str(), nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileA((dir_.WindowsPath() + "\\").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA((dir_.WindowsPath() + "\\" + std::string(300, 'a')).c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);

  // A file handle is not a search, and a closed search is gone.
  HANDLE file =
      CreateFileA((dir_.WindowsPath() + "\\beta.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file handle is refused by the search calls, so it still needs CloseHandle.
  EXPECT_FALSE(FindNextFileA(file, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(file));
  CloseHandle(file);
  HANDLE search = FindFirstFileA((dir_.WindowsPath() + "\\*").c_str(), &data);
  EXPECT_FALSE(FindNextFileA(search, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(FindClose(search));
  // A search that has been closed is refused on a second close with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
