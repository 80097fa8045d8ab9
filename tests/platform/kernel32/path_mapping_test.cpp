// Windows paths reach the right Linux files: drive forms, both separators,
// relative names, "." and "..", names in any case, Shift-JIS names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kernel32_file.h"
#include "support/temp_dir.h"

namespace {

// Gives each test a temp dir holding Work/Game/Pict.WQA in mixed case, so every other spelling
// must be found ignoring case. It also restores the current folder, which some tests change for
// the whole process.
class PathMappingTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("Work/Game/Pict.WQA", "pict");
    original_cwd_ = std::filesystem::current_path();
  }
  void TearDown() override { std::filesystem::current_path(original_cwd_); }

  // The Linux path of the temp dir without the drive ("\tmp\wqtest-...").
  std::string RootRelative() const { return dir_.WindowsPath().substr(2); }

  // Reads a whole (small) file through CreateFileA, or reports the error.
  static std::string ReadThrough(const std::string& path) {
    // Failures come back as "error " plus the code, so a test checks success and failure with one
    // string comparison. At most 64 bytes are read, which is enough for these files.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
    char buffer[64];
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    CloseHandle(file);
    return std::string(buffer, read);
  }

  wqtest::TempDir dir_;
  std::filesystem::path original_cwd_;
};

TEST_F(PathMappingTest, WindowsFormsOfOnePathReachTheMixedCaseFile) {
  const std::string base = dir_.WindowsPath();
  // The Linux path, with its forward slashes, behind a lower-case drive letter.
  std::string slashed = "c:" + dir_.path().string();
  // Each form spells the same file differently: mixed and doubled separators, "." and "..", a ".."
  // through a folder that does not exist, ".." past the root (which stays at C:\), and a path
  // rooted without a drive.
  const std::string forms[] = {
      base + "\\Work\\Game\\Pict.WQA",
      base + "\\WORK\\GAME\\PICT.WQA",
      base + "\\work\\game\\pict.wqa",
      slashed + "/WORK/game/PiCt.wQa",
      base + "/Work\\GAME/pict.WQA",
      base + "\\\\WORK\\\\\\GAME//PICT.WQA",
      base + "\\WORK\\.\\GAME\\..\\GAME\\.\\PICT.WQA",
      base + "\\WORK\\NOWHERE\\..\\GAME\\PICT.WQA",
      "C:\\..\\..\\" + base.substr(3) + "\\WORK\\GAME\\PICT.WQA",
      RootRelative() + "\\WORK\\GAME\\PICT.WQA",
  };
  for (const std::string& form : forms) EXPECT_EQ(ReadThrough(form), "pict") << form;
}

TEST_F(PathMappingTest, RelativePathsResolveAgainstTheCurrentDirectory) {
  dir_.WriteFile("Else/Game/Pict.WQA", "else");
  std::filesystem::current_path(dir_.path() / "Work");
  // "C:GAME" is relative to the current folder on C:, and ".." climbs out of Work and back in.
  const std::string forms[] = {"GAME\\PICT.WQA", "game/pict.wqa", ".\\Game\\Pict.WQA", "C:GAME\\PICT.WQA",
                               "..\\WORK\\GAME\\PICT.WQA"};
  for (const std::string& form : forms) EXPECT_EQ(ReadThrough(form), "pict") << form;

  // The same text from another folder names another file.
  std::filesystem::current_path(dir_.path() / "Else");
  for (const std::string& form : forms) {
    // From Else the ".." form still names Work, so it would read "pict" and is left out.
    if (!form.starts_with("..")) {
      EXPECT_EQ(ReadThrough(form), "else") << form;
    }
  }
}

// A missing last name gives ERROR_FILE_NOT_FOUND. A missing or non-folder part before it, an
// unknown drive, a server share or an empty path give ERROR_PATH_NOT_FOUND, and a wildcard in any
// part is refused. The last case is 256 bytes, under the limit as given, but joined to a current
// folder below the root it passes 259.
TEST_F(PathMappingTest, FailuresNameTheMissingPartOrTheBadInput) {
  const std::string base = dir_.WindowsPath();
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {
      {base + "\\WORK\\GAME\\NONE.WQA", ERROR_FILE_NOT_FOUND},
      {base + "\\WORK\\MISSING\\PICT.WQA", ERROR_PATH_NOT_FOUND},
      {base + "\\WORK\\GAME\\PICT.WQA\\INSIDE", ERROR_PATH_NOT_FOUND},
      {"D:" + base.substr(2) + "\\WORK\\GAME\\PICT.WQA", ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\PICT.WQA", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
      {base + "\\WORK\\GA*E\\PICT.WQA", ERROR_INVALID_NAME},
      {base + "\\WORK\\GAME\\PICT?.WQA", ERROR_INVALID_NAME},
      {base + "\\" + std::string(300, 'x'), ERROR_FILENAME_EXCED_RANGE},
      // Short enough as given, too long once made full.
      {std::string(MAX_PATH - 1 - 3, 'y'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadThrough(c.path), "error " + std::to_string(c.error)) << c.path;
}

// Only CreateFileA and SetCurrentDirectoryA are checked for ERROR_INVALID_PARAMETER; the other
// calls just have to fail.
TEST_F(PathMappingTest, NullPathsFailWithoutCrashing) {
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(DeleteFileA(nullptr), FALSE);
  EXPECT_EQ(CreateDirectoryA(nullptr, nullptr), FALSE);
  EXPECT_EQ(SetCurrentDirectoryA(nullptr), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(PathMappingTest, ShiftJisNamesWithBackslashTrailBytesAreCreatedAndFound) {
  // "表" is 0x95 0x5C and "ソ" 0x83 0x5C: the second byte is a backslash.
  const std::string folder = dir_.WindowsPath() + "\\表";
  // Each trail byte of 0x5C must stay part of its character, or the folder name would split into a
  // lead byte and a separator.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string file = folder + "\\ソ.txt";
  HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(handle, "sjis", 4, &written, nullptr));
  CloseHandle(handle);

  // On disk the names are stored as UTF-8, not as the Shift-JIS bytes that were given.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / u8"表" / u8"ソ.txt"));
  EXPECT_EQ(ReadThrough(file), "sjis");
  // The file is found again with a forward slash and an upper-case extension.
  EXPECT_EQ(ReadThrough(dir_.WindowsPath() + "/表/ソ.TXT"), "sjis");
}

TEST_F(PathMappingTest, DoubleByteCharactersAreNeverCaseFolded) {
  // "ア" is 0x83 0x41 and "ヂ" 0x83 0x61: folding the trail byte as a
  // letter would make them one name.
  dir_.WriteFile(reinterpret_cast<const char*>(u8"ア.txt"), "a");
  // Full-width letters have no case either ("Ｂ" is 0x82 0x61, "ｂ" 0x82 0x82).
  dir_.WriteFile(reinterpret_cast<const char*>(u8"Ｂ.txt"), "b");
  const std::string base = dir_.WindowsPath();
  // The ASCII extension still matches in any case; only the double-byte characters keep their
  // case.
  EXPECT_NE(GetFileAttributesA((base + "\\ア.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((base + "\\Ｂ.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
  for (const char* other : {"\\ヂ.txt", "\\ｂ.txt"}) {
    EXPECT_EQ(GetFileAttributesA((base + other).c_str()), INVALID_FILE_ATTRIBUTES) << other;
    // The folder exists, so the miss is reported for the file.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }
}

// The existing Work/Game is used for WORK\GAME rather than new folders being made, and the new
// file keeps its name as given.
TEST_F(PathMappingTest, NewFileKeepsItsGivenNameUnderCaseInsensitivelyFoundFolders) {
  const std::string path = dir_.WindowsPath() + "\\WORK\\GAME\\NewFile.Txt";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "Work/Game/NewFile.Txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "WORK"));
}

TEST_F(PathMappingTest, AttributesTellFoldersHiddenAndReadOnlyFiles) {
  dir_.WriteFile(".hidden", "");
  dir_.WriteFile("locked", "");
  // Leaves the owner only read permission, which must show as FILE_ATTRIBUTE_READONLY.
  std::filesystem::permissions(dir_.path() / "locked", std::filesystem::perms::owner_read);
  const std::string base = dir_.WindowsPath();
  // Folders give FILE_ATTRIBUTE_DIRECTORY alone and plain files FILE_ATTRIBUTE_ARCHIVE. A leading
  // dot adds FILE_ATTRIBUTE_HIDDEN, and a missing folder on the way gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA((base + "\\WORK").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((base + "\\WORK\\GAME\\PICT.WQA").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesA((base + "\\.HIDDEN").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesA((base + "\\LOCKED").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributesA((base + "\\MISSING\\X").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
