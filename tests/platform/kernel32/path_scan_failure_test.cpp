// A folder whose entries could not be read whole (here the process at its
// limit of descriptors) is never remembered: names given exactly are found
// all the same, another case is refused with the real reason, and found
// once the folder can be read.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/kernel32_file.h"
#include "support/forked_checks.h"
#include "support/temp_dir.h"
#include "support/windows_file_probe.h"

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

}  // namespace
