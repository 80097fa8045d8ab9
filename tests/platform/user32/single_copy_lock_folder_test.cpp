// The single-copy lock folder: where it lives, and which folders and lock
// files it refuses.
//
// A refused folder or lock file gets one line on stderr, and the search
// still lets the program run as the only copy.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/control/control.h"
#include "platform/windows.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kLineStart[] = "Lock ";
constexpr char kLineEnd[] =
    "; no lock file is taken, so another copy of this program would go unnoticed where the display is no X server.";
constexpr uid_t kOtherUser = 54321;

// The lines about the lock folder or file in what was written on stderr.
std::vector<std::string> LockLines(const std::string& written) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = written.find('\n'); end != std::string::npos;
       start = end + 1, end = written.find('\n', start)) {
    const std::string line = written.substr(start, end - start);
    if (line.starts_with(kLineStart)) lines.push_back(line);
  }
  return lines;
}

// Searches twice for windows of `class_name` where the lock is refused:
// neither search finds one (no lock, so no other copy is seen). The lock
// lines the two searches wrote on stderr.
std::vector<std::string> LockLinesOfTwoRefusedSearches(const std::string& class_name) {
  testing::internal::CaptureStderr();
  const HWND first = FindWindowA(class_name.c_str(), nullptr);
  const HWND second = FindWindowA(class_name.c_str(), nullptr);
  const std::vector<std::string> lines = LockLines(testing::internal::GetCapturedStderr());
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  return lines;
}

// Every entry below `folder`, so a test can say nothing was made there.
std::vector<fs::path> EntriesBelow(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) entries.push_back(entry.path());
  return entries;
}

// The permission bits of a folder, none for anything else.
mode_t FolderModeOf(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? status.st_mode & 07777 : 0;
}

// A class name no other test or process searches for.
std::string UniqueClassName(const char* prefix) { return prefix + std::to_string(getpid()); }

// The name of a class's lock file: the upper-cased class name in
// hexadecimal.
std::string LockFileName(const std::string& class_name) {
  std::string name = "class-";
  for (char byte : class_name) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", std::toupper(static_cast<unsigned char>(byte)));
    name += digits;
  }
  return name + ".lock";
}

// The lock file of a class, found in whichever display's folder below the
// lock folder.
fs::path FindLockFile(const fs::path& lock_folder, const std::string& class_name) {
  const std::string name = LockFileName(class_name);
  for (const fs::path& entry : EntriesBelow(lock_folder)) {
    if (entry.filename() == name) return entry;
  }
  return {};
}

// Ways to make a lock folder that must be refused, at `locks`.
template <mode_t kMode>
void MakeFolderWithMode(const fs::path& locks) {
  fs::create_directory(locks);
  chmod(locks.c_str(), kMode);
}

void MakeLinkToFolder(const fs::path& locks) {
  fs::create_directory(locks.parent_path() / "elsewhere");
  fs::create_directory_symlink(locks.parent_path() / "elsewhere", locks);
}

void MakeFile(const fs::path& locks) { std::ofstream(locks) << "not a folder"; }

void MakeNothing(const fs::path&) {}

void MakeOtherUsersFolder(const fs::path& locks) {
  MakeFolderWithMode<0700>(locks);
  EXPECT_EQ(chown(locks.c_str(), kOtherUser, kOtherUser), 0);
}

enum class Needs { kAnyUser, kRoot, kNonRoot };

// A refused lock folder: where WQ_LOCK_DIR names it within a fresh folder,
// how it is made, and the words of its line.
struct RefusedFolder {
  const char* name;
  const char* relative_path;
  void (*make)(const fs::path& locks);
  const char* words;
  Needs needs = Needs::kAnyUser;
  const char* name_ending = "";  // after the folder's path in WQ_LOCK_DIR
};

void PrintTo(const RefusedFolder& refused, std::ostream* out) { *out << refused.name; }

std::string CaseName(const testing::TestParamInfo<RefusedFolder>& info) { return info.param.name; }

const RefusedFolder kRefusedFolders[] = {
    {"SymbolicLink", "locks", MakeLinkToFolder, "is a symbolic link"},
    {"SymbolicLinkNamedWithASlash", "locks", MakeLinkToFolder, "is a symbolic link", Needs::kAnyUser, "/"},
    {"WritableByOthers", "locks", MakeFolderWithMode<0777>, "is writable by others"},
    {"WritableByGroup", "locks", MakeFolderWithMode<0770>, "is writable by its group"},
    {"File", "locks", MakeFile, "is not a folder"},
    {"MissingParent", "missing/locks", MakeNothing, "cannot be made (No such file or directory)"},
    // Only root can give a folder away; root passes every permission check.
    {"AnotherUsers", "locks", MakeOtherUsersFolder, "belongs to user 54321", Needs::kRoot},
    {"Unwritable", "locks", MakeFolderWithMode<0500>, "cannot be written (Permission denied)", Needs::kNonRoot},
};

class RefusedSingleCopyLockFolderTest : public testing::TestWithParam<RefusedFolder> {};

// Each search is answered as if no other copy ran, and the line naming the
// folder and the reason comes once however often the program searches.
// Nothing is made in the folder, nor where it leads or above it.
TEST_P(RefusedSingleCopyLockFolderTest, SaysWhyOnceAndFindsNoOtherCopy) {
  const RefusedFolder& refused = GetParam();
  if (refused.needs == Needs::kRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  if (refused.needs == Needs::kNonRoot && geteuid() == 0) GTEST_SKIP() << "root may write to any folder";
  wqtest::TempDir base;
  const fs::path folder = base.path() / refused.relative_path;
  refused.make(folder);
  const std::vector<fs::path> before = EntriesBelow(base.path());
  setenv("WQ_LOCK_DIR", (folder.string() + refused.name_ending).c_str(), 1);

  const std::string class_name = UniqueClassName("WqRefusedLock");
  const std::vector<std::string> lines = LockLinesOfTwoRefusedSearches(class_name);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(folder.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(refused.words), std::string::npos) << lines[0];
  chmod(folder.c_str(), 0700);  // let the listing and the clean-up in
  EXPECT_EQ(EntriesBelow(base.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusedSingleCopyLockFolderTest, testing::ValuesIn(kRefusedFolders), CaseName);

// Ways to put something that must be refused where a lock file goes.
void MakeLinkToFile(const fs::path& lock_file) {
  const fs::path target = lock_file.parent_path().parent_path().parent_path() / "target";
  std::ofstream(target) << "a file of the user's";
  fs::create_symlink(target, lock_file);
}

void MakeFolder(const fs::path& lock_file) { fs::create_directory(lock_file); }

void MakeFileOfUserNobody(const fs::path& lock_file) {
  std::ofstream(lock_file) << "";
  chmod(lock_file.c_str(), 0666);
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ(chown(lock_file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
}

// A refused lock file: how it is made, and the words of its line.
struct RefusedFile {
  const char* name;
  void (*make)(const fs::path& lock_file);
  const char* words;
  Needs needs = Needs::kAnyUser;
};

void PrintTo(const RefusedFile& refused, std::ostream* out) { *out << refused.name; }

std::string FileCaseName(const testing::TestParamInfo<RefusedFile>& info) { return info.param.name; }

const RefusedFile kRefusedFiles[] = {
    {"SymbolicLink", MakeLinkToFile, "is a symbolic link"},
    {"Folder", MakeFolder, "is a folder"},
    // Only root can give a file away; the user is named as well as numbered.
    {"AnotherUsers", MakeFileOfUserNobody, "belongs to user nobody (65534)", Needs::kRoot},
};

class RefusedSingleCopyLockFileTest : public testing::TestWithParam<RefusedFile> {};

// In a lock folder that serves, a class's lock file that cannot is named
// in one line that says what it is, and the search finds no other copy.
// The file is left as it was.
TEST_P(RefusedSingleCopyLockFileTest, SaysWhatItIsAndFindsNoOtherCopy) {
  const RefusedFile& refused = GetParam();
  if (refused.needs == Needs::kRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  wqtest::TempDir base;
  const fs::path locks = base.path() / "locks";
  setenv("WQ_LOCK_DIR", locks.c_str(), 1);
  // A search for another class makes the display's folder.
  const std::string probe = UniqueClassName("WqLockProbe");
  EXPECT_EQ(FindWindowA(probe.c_str(), nullptr), nullptr);
  const fs::path probe_file = FindLockFile(locks, probe);
  ASSERT_FALSE(probe_file.empty()) << "no lock file under " << locks;
  const std::string class_name = UniqueClassName("WqRefusedLockFile");
  const fs::path lock_file = probe_file.parent_path() / LockFileName(class_name);
  refused.make(lock_file);
  const std::vector<fs::path> before = EntriesBelow(base.path());

  const std::vector<std::string> lines = LockLinesOfTwoRefusedSearches(class_name);
  EXPECT_EQ(lines, std::vector<std::string>{"Lock file: " + lock_file.string() + " " + refused.words + kLineEnd});
  EXPECT_EQ(EntriesBelow(base.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedSingleCopyLockFileTest, testing::ValuesIn(kRefusedFiles), FileCaseName);

// With no folder named, the session's runtime folder holds the locks, in a
// folder of their own that only the user can enter.
TEST(SingleCopyLockFolderPlaceTest, IsInTheRuntimeFolderWhenThereIsOne) {
  wqtest::TempDir runtime;
  unsetenv("WQ_LOCK_DIR");
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

  const std::string class_name = UniqueClassName("WqRuntimeLock");
  testing::internal::CaptureStderr();
  EXPECT_EQ(FindWindowA(class_name.c_str(), nullptr), nullptr);
  EXPECT_TRUE(LockLines(testing::internal::GetCapturedStderr()).empty());

  const fs::path locks = runtime.path() / "wqlib-locks";
  EXPECT_EQ(FolderModeOf(locks), 0700u);
  EXPECT_FALSE(FindLockFile(locks, class_name).empty()) << "no lock file under " << locks;
}

// An empty folder set by the control names none, as null does: the locks
// go where WQ_LOCK_DIR names, not to the runtime folder.
TEST(SingleCopyLockFolderPlaceTest, AnEmptySettingFallsBackToTheNamedFolder) {
  wqtest::TempDir named;
  wqtest::TempDir runtime;
  setenv("WQ_LOCK_DIR", named.path().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  WqControlSetSingleCopyLockFolder("");
  const std::string class_name = UniqueClassName("WqEmptySettingLock");
  EXPECT_EQ(FindWindowA(class_name.c_str(), nullptr), nullptr);
  WqControlSetSingleCopyLockFolder(nullptr);
  EXPECT_FALSE(FindLockFile(named.path(), class_name).empty()) << "no lock file under " << named.path();
  EXPECT_TRUE(EntriesBelow(runtime.path()).empty());
}

// A runtime folder others could write to is passed over, as is no runtime
// folder at all: the locks go to the user's folder under /tmp, made so that
// only the user can enter it.
TEST(SingleCopyLockFolderPlaceTest, IsUnderTmpWithoutASafeRuntimeFolder) {
  wqtest::TempDir runtime;
  chmod(runtime.path().c_str(), 0777);
  unsetenv("WQ_LOCK_DIR");
  const fs::path tmp_folder = "/tmp/wqlib-locks-" + std::to_string(getuid());
  const std::string class_name = UniqueClassName("WqTmpLock");
  for (const char* runtime_folder : {runtime.path().c_str(), static_cast<const char*>(nullptr)}) {
    if (runtime_folder) {
      setenv("XDG_RUNTIME_DIR", runtime_folder, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    SCOPED_TRACE(runtime_folder ? "unsafe runtime folder" : "no runtime folder");
    testing::internal::CaptureStderr();
    EXPECT_EQ(FindWindowA(class_name.c_str(), nullptr), nullptr);
    EXPECT_TRUE(LockLines(testing::internal::GetCapturedStderr()).empty());
    EXPECT_EQ(FolderModeOf(tmp_folder), 0700u);
    EXPECT_TRUE(EntriesBelow(runtime.path()).empty());
  }
  // The lock file is this test's own; the folder may serve a running game.
  const fs::path lock_file = FindLockFile(tmp_folder, class_name);
  EXPECT_FALSE(lock_file.empty()) << "no lock file under " << tmp_folder;
  if (!lock_file.empty()) fs::remove(lock_file);
}

}  // namespace
