// The current directory in Windows form, and creating directories.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel32_file.h"
#include "support/deep_folder.h"
#include "support/temp_dir.h"

namespace {

// One failing call's input path paired with the error code GetLastError must report for it, so the
// Set and Create tables can share one loop shape.
struct PathError {
  std::string path;
  DWORD error;
};

class DirectoryTest : public testing::Test {
 protected:
  // The working directory is recorded before any test moves it, so TearDown can put it back. "Sub"
  // and an empty file.txt give the cases a folder to reach by other spellings and a file that is
  // not a directory.
  void SetUp() override {
    original_cwd_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_.path() / "Sub");
    dir_.WriteFile("file.txt", "");
  }
  // Restores the directory recorded in SetUp, so a test that moved the process elsewhere leaves no
  // trace for the tests after it.
  void TearDown() override { std::filesystem::current_path(original_cwd_); }

  // Reads the current directory into a MAX_PATH buffer and checks that the returned count excludes
  // the terminator, so that it equals strlen of what was written.
  static std::string Current() {
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
  }

  wqtest::TempDir dir_;
  std::filesystem::path original_cwd_;
};

TEST_F(DirectoryTest, SetChangesTheProcessDirectoryAndGetReportsItsRealName) {
  // The request has the wrong case and a trailing backslash. It still succeeds, and afterwards the
  // directory is reported with the on-disk spelling "Sub" and without the trailing backslash.
  ASSERT_TRUE(SetCurrentDirectoryA((dir_.WindowsPath() + "\\SUB\\").c_str()));
  EXPECT_EQ(std::filesystem::current_path(), dir_.path() / "Sub");
  EXPECT_EQ(Current(), dir_.WindowsPath() + "\\Sub");

  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_EQ(Current(), dir_.WindowsPath());
  // A lower-case drive letter and a forward slash are accepted as the root of C:.
  ASSERT_TRUE(SetCurrentDirectoryA("c:/"));
  EXPECT_EQ(Current(), "C:\\");  // only the root ends with a backslash
}

TEST_F(DirectoryTest, TooSmallBufferGetsTheSizeNeededAndNothingWritten) {
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.WindowsPath().c_str()));
  const std::string expected = dir_.WindowsPath();
  const DWORD length = static_cast<DWORD>(expected.size());

  char buffer[MAX_PATH];
  std::memset(buffer, 'x', sizeof buffer);
  // A buffer exactly as long as the path leaves no room for the terminator. The call then returns
  // the size needed including it and writes nothing; a null buffer of size 0 gets the same answer.
  // Example: a 20-character path gives 21 when too small and 20 once it fits.
  EXPECT_EQ(GetCurrentDirectoryA(length, buffer), length + 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
  EXPECT_EQ(GetCurrentDirectoryA(length + 1, buffer), length);
  EXPECT_EQ(std::string(buffer), expected);
}

// A process started in a folder deeper than Windows allows: the directory
// is never handed out cut short, and names relative to it are refused as
// too long rather than opened somewhere else.
TEST_F(DirectoryTest, AStartingFolderPastMaxPathIsNeverCut) {
  std::filesystem::current_path(wqtest::MakeDeepFolder(dir_.path(), 300));
  char buffer[MAX_PATH];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), 303u);  // "C:", the 300 and the terminator
  EXPECT_EQ(buffer[0], 'x');
  // A relative name resolved against this directory would pass the limit, so the open must fail
  // with ERROR_FILENAME_EXCED_RANGE. The check that follows confirms no file.txt appeared in the
  // deep folder.
  EXPECT_EQ(CreateFileA("file.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_FALSE(std::filesystem::exists("file.txt"));
}

TEST_F(DirectoryTest, SetRefusesWhatIsNotAnExistingDirectory) {
  const std::string base = dir_.WindowsPath();
  // A missing last element gives ERROR_FILE_NOT_FOUND, while a missing folder before it gives
  // ERROR_PATH_NOT_FOUND. An existing file gives ERROR_DIRECTORY, and a drive letter with nothing
  // behind it gives ERROR_PATH_NOT_FOUND.
  const PathError cases[] = {
      {base + "\\missing", ERROR_FILE_NOT_FOUND},
      {base + "\\missing\\deeper", ERROR_PATH_NOT_FOUND},
      {base + "\\file.txt", ERROR_DIRECTORY},
      {"E:\\", ERROR_PATH_NOT_FOUND},
  };
  for (const PathError& c : cases) {
    EXPECT_FALSE(SetCurrentDirectoryA(c.path.c_str())) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  // None of the refused calls may have moved the process directory.
  EXPECT_EQ(std::filesystem::current_path(), original_cwd_);
}

TEST_F(DirectoryTest, CreateDirectoryMakesNewFoldersUnderExistingOnes) {
  const std::string base = dir_.WindowsPath();
  // "SUB" resolves to the existing "Sub", while the new folder keeps the caller's spelling "New".
  // Its attributes, asked for under yet another spelling, must be exactly
  // FILE_ATTRIBUTE_DIRECTORY.
  ASSERT_TRUE(CreateDirectoryA((base + "\\SUB\\New").c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "Sub/New"));
  EXPECT_EQ(GetFileAttributesA((base + "\\sub\\NEW").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  // An existing folder or file under any case gives ERROR_ALREADY_EXISTS. A missing parent gives
  // ERROR_PATH_NOT_FOUND, and a '|' in the name gives ERROR_INVALID_NAME.
  const PathError cases[] = {
      {base + "\\sub\\new", ERROR_ALREADY_EXISTS},
      {base + "\\FILE.TXT", ERROR_ALREADY_EXISTS},
      {base + "\\missing\\new", ERROR_PATH_NOT_FOUND},
      {base + "\\bad|name", ERROR_INVALID_NAME},
  };
  for (const PathError& c : cases) {
    EXPECT_FALSE(CreateDirectoryA(c.path.c_str(), nullptr)) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

}  // namespace
