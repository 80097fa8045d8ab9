// GetFullPathNameA: full paths made without the disk, and the file part.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel32_file.h"
#include "support/temp_dir.h"

namespace {

// Moves the process's current folder into the temp dir so relative paths resolve under it. The
// saved folder is put back after each test, since the current folder is shared by the whole
// process.
class FullPathNameTest : public testing::Test {
 protected:
  void SetUp() override {
    original_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(original_cwd_); }

  wqtest::TempDir dir_;
  std::filesystem::path original_cwd_;
};

TEST_F(FullPathNameTest, PathsAreMadeFullAndTheirFilePartFound) {
  const std::string cwd = dir_.WindowsPath();
  // A path of "." resolves to the current folder itself, so that folder's last name is the file
  // part.
  const std::string leaf = dir_.path().filename().string();
  struct Case {
    std::string path;
    std::string full;
    const char* file_part;  // null: the path ends in a separator
  } cases[] = {
      {"a\\.\\b\\..\\c", cwd + "\\a\\c", "c"},
      {"C:/x//y/", "C:\\x\\y\\", nullptr},
      {"c:\\..\\..", "C:\\", nullptr},
      {"\\top", "C:\\top", "top"},
      {"C:rel.txt", cwd + "\\rel.txt", "rel.txt"},
      {".", cwd, leaf.c_str()},
      {"C:\\*.txt", "C:\\*.txt", "*.txt"},  // wildcards are no business of this call
      {"C:\\表\\ソ", "C:\\表\\ソ", "ソ"},   // trail bytes 0x5C are not separators
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH];
    // Starts as a non-null pointer, so the cases expecting null show the call wrote null rather
    // than leaving it alone.
    char* file_part = buffer + 1;
    DWORD length = GetFullPathNameA(c.path.c_str(), MAX_PATH, buffer, &file_part);
    EXPECT_EQ(std::string(buffer), c.full) << c.path;
    EXPECT_EQ(length, c.full.size()) << c.path;
    if (c.file_part == nullptr) {
      EXPECT_EQ(file_part, nullptr) << c.path;
    } else {
      ASSERT_NE(file_part, nullptr) << c.path;
      EXPECT_STREQ(file_part, c.file_part) << c.path;
      // The file part must be the tail of the full path inside buffer, ending at the terminator
      // the returned length points to.
      EXPECT_EQ(file_part + std::strlen(file_part), buffer + length) << c.path;
    }
  }
}

TEST_F(FullPathNameTest, TooSmallBufferGetsTheSizeNeeded) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  char* file_part = nullptr;
  // "C:\folder\name" is 14 bytes. On a short buffer the call returns the size needed with its
  // terminator, 15, and writes nothing, as buffer[0] and file_part show.
  EXPECT_EQ(GetFullPathNameA("C:\\folder\\name", sizeof buffer, buffer, &file_part), 15u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(file_part, nullptr);
  EXPECT_EQ(GetFullPathNameA("C:\\folder\\name", 0, nullptr, nullptr), 15u);
}

// A path fits MAX_PATH bytes with its terminator: 259 bytes is the longest,
// whether as given (dots that resolve away still count), as resolved (a
// short relative path under a long directory) or both.
TEST_F(FullPathNameTest, TheLimitIsTwoHundredFiftyNineBytesGivenOrResolved) {
  const std::string cwd = dir_.WindowsPath();
  // 258 and 259 bytes are taken; 260 and 261 are refused.
  for (std::size_t length : {MAX_PATH - 2, MAX_PATH - 1, MAX_PATH, MAX_PATH + 1}) {
    const bool taken = length < MAX_PATH;
    const std::string absolute = "C:\\" + std::string(length - 3, 'a');
    // dotted is "C:\" plus pairs of ".\" plus leaf, so leaf's size must match the parity of length
    // - 3. For 259, 256 is even, so leaf is "dd" and 127 pairs make 3 + 254 + 2 = 259.
    const std::string leaf((length - 3) % 2 == 1 ? 1 : 2, 'd');
    std::string dotted = "C:\\";
    while (dotted.size() + leaf.size() < length) dotted += ".\\";
    dotted += leaf;
    // Sized so cwd + "\" + relative is exactly length bytes; this needs the temp dir's Windows
    // path to be shorter than length - 1.
    const std::string relative(length - cwd.size() - 1, 'r');
    const struct {
      std::string path;
      std::string full;
    } forms[] = {
        {absolute, absolute},
        {dotted, "C:\\" + leaf},
        {relative, cwd + "\\" + relative},
    };
    for (const auto& form : forms) {
      char buffer[MAX_PATH + 8] = {};
      // Cleared so the error checked below can only come from this call.
      SetLastError(ERROR_SUCCESS);
      const DWORD result = GetFullPathNameA(form.path.c_str(), sizeof buffer, buffer, nullptr);
      if (taken) {
        EXPECT_EQ(result, form.full.size()) << form.path;
        EXPECT_EQ(std::string(buffer), form.full) << form.path;
      } else {
        EXPECT_EQ(result, 0u) << form.path.size() << " " << form.path;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE)) << form.path;
      }
    }
  }
}

// Z: fails as a missing path, a 263-byte name as past the limit, and a null path as a bad
// parameter rather than crashing.
TEST_F(FullPathNameTest, BadPathsFail) {
  char buffer[MAX_PATH];
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {
      {"Z:\\x", ERROR_PATH_NOT_FOUND},
      {"C:\\" + std::string(MAX_PATH, 'n'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFullPathNameA(c.path.c_str(), MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(GetFullPathNameA(nullptr, MAX_PATH, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
