// A folder whose entries could not be read whole (the process at its limit
// of descriptors, or a reading that fails part-way) is never remembered:
// names given exactly are found all the same, another case is refused with
// the real reason, and found once the folder can be read.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "platform/kernel32_file.h"
#include "support/forked_checks.h"
#include "support/temp_dir.h"
#include "support/windows_file_probe.h"

namespace {

// The folder whose next reading fails part-way, on the thread that asked.
struct FailingReading {
  dev_t device = 0;
  ino_t inode = 0;
  int entries_left = 0;  // handed out before the failure
  int error = 0;
};
thread_local FailingReading* g_failing = nullptr;

}  // namespace

// The C library's readdir replaced in the test executable: the platform's
// scans reach it through this definition, which forwards to the real one
// and fails once, as a disk error would, where a test asks for it.
extern "C" dirent* readdir(DIR* dir) {
  using RealReaddir = dirent* (*)(DIR*);
  static const auto real_readdir = reinterpret_cast<RealReaddir>(dlsym(RTLD_NEXT, "readdir"));
  struct stat status;
  if (g_failing != nullptr && fstat(dirfd(dir), &status) == 0 && status.st_dev == g_failing->device &&
      status.st_ino == g_failing->inode && g_failing->entries_left-- == 0) {
    const int error = g_failing->error;
    g_failing = nullptr;
    errno = error;
    return nullptr;
  }
  return real_readdir(dir);
}

namespace {

using wqtest::WindowsPathExists;

// Lowers the limit of descriptors to the ones open now: no new one opens.
bool LimitToOpenDescriptors(rlimit* previous) {
  if (getrlimit(RLIMIT_NOFILE, previous) != 0) return false;
  const int lowest_free = dup(0);
  if (lowest_free < 0) return false;
  close(lowest_free);
  rlimit lowered = *previous;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  return setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

TEST(PathScanFailureTest, AFolderUnreadableAtTheDescriptorLimitIsNotRememberedEmpty) {
  const wqtest::TempDir dir;
  dir.WriteFile("Work/Game/Pict.WQA", "pict");
  const std::string work = dir.WindowsPath() + "\\Work\\";
  const wqtest::ForkedOutcome outcome = wqtest::RunForked([&](wqtest::ForkedChecks& check) {
    // The folders above Work/ are read while descriptors are free; Work/
    // and Game/ are read first at the limit.
    check.Expect(WindowsPathExists(work), "Work/ is found before the limit");
    rlimit previous;
    if (!LimitToOpenDescriptors(&previous)) check.Skip("the descriptor limit cannot be lowered");
    DIR* probe = opendir(dir.path().c_str());
    check.Expect(probe == nullptr && errno == EMFILE, "opendir fails at the limit");
    if (probe != nullptr) closedir(probe);

    check.Expect(WindowsPathExists(work + "Game\\Pict.WQA"), "the exact names are found at the limit");
    check.Expect(!WindowsPathExists(work + "GAME\\PICT.WQA") && GetLastError() == ERROR_TOO_MANY_OPEN_FILES,
                 "another case at the limit fails for too many open files");
    check.Expect(!WindowsPathExists(work + "Game\\PICT.WQA") && GetLastError() == ERROR_TOO_MANY_OPEN_FILES,
                 "another case in the last folder at the limit fails for too many open files");
    const HANDLE at_limit = CreateFileA((work + "Game\\Pict.WQA").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    check.Expect(at_limit == INVALID_HANDLE_VALUE && GetLastError() == ERROR_TOO_MANY_OPEN_FILES,
                 "an open at the limit fails for too many open files");

    check.Expect(setrlimit(RLIMIT_NOFILE, &previous) == 0, "the limit is raised again");
    check.Expect(WindowsPathExists(work + "GAME\\PICT.WQA"), "another case is found once the folders can be read");
    check.Expect(wqtest::ReadWholeWindowsFile(work + "game\\pict.wqa") == "pict", "and the file reads");
    check.Expect(WindowsPathExists(work + "Game\\Pict.WQA"), "the exact names are still found");
  });
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  for (const std::string& failure : outcome.failures) ADD_FAILURE() << failure;
}

// The reading of Work/ fails with an I/O error after its first entries.
// Its time stamp is put well back, so that even a scan checked by its
// status would be taken as it stands.
TEST(PathScanFailureTest, AFolderWhoseReadingFailsPartWayIsReadAgain) {
  const wqtest::TempDir dir;
  const char* names[] = {"One.Bin", "Two.Bin", "Three.Bin", "Four.Bin"};
  for (const char* name : names) dir.WriteFile(std::string("Work/") + name, name);
  const std::string work_path = (dir.path() / "Work").string();
  struct stat status;
  ASSERT_EQ(stat(work_path.c_str(), &status), 0);
  const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec - 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, work_path.c_str(), times, 0), 0);
  const std::string work = dir.WindowsPath() + "\\WORK\\";

  // ".", ".." and one name at most before the failure.
  FailingReading failing{status.st_dev, status.st_ino, 3, EIO};
  g_failing = &failing;
  EXPECT_FALSE(WindowsPathExists(work + "TWO.BIN"));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "an unread folder, not a missing file";
  EXPECT_EQ(g_failing, nullptr) << "the reading never failed";
  g_failing = nullptr;

  for (const char* name : names) {
    std::string other_case = name;
    for (char& c : other_case) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(WindowsPathExists(work + other_case)) << other_case << " once the folder reads whole";
  }
}

}  // namespace
