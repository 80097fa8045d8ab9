// Folders the kernel will not watch (the user's limit of watches taken)
// are checked at every lookup on their own: the folders watched before keep
// their watches, the limit is told once, and the program runs on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/control/control.h"
#include "support/forked_checks.h"
#include "support/temp_dir.h"
#include "support/windows_file_probe.h"

namespace {

using wqtest::WindowsPathExists;

bool WriteProcFile(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.flush();
  return static_cast<bool>(file);
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The child gets a user namespace of its own, whose limit of watches it
// sets to exactly the folders down to Open/ (the machine's limit stays).
TEST(PathRefusedWatchTest, AFolderPastTheWatchLimitLeavesTheOthersWatched) {
  const wqtest::TempDir dir;
  dir.WriteFile("Open/Pict.WQA", "");
  dir.WriteFile("Refused/Pict.WQA", "");
  dir.WriteFile("Later/Pict.WQA", "");
  const std::string root = dir.WindowsPath();
  const std::string told = (dir.path() / "stderr.txt").string();
  std::size_t watches = 2;  // the root and Open/
  for (const auto& part : dir.path().relative_path()) watches += part.empty() ? 0 : 1;
  const wqtest::ForkedOutcome outcome = wqtest::RunForked([&](wqtest::ForkedChecks& check) {
    const uid_t user = getuid();
    if (unshare(CLONE_NEWUSER) != 0 || !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
        !WriteProcFile("/proc/sys/user/max_inotify_watches", std::to_string(watches))) {
      check.Skip("no user namespace whose limit of watches can be set");
    }
    const int told_fd = open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (told_fd < 0 || dup2(told_fd, STDERR_FILENO) < 0) check.Skip("stderr cannot be taken");
    close(told_fd);

    check.Expect(WindowsPathExists(root + "\\OPEN\\PICT.WQA"), "Open/ is read and watched");
    check.Expect(WindowsPathExists(root + "\\REFUSED\\PICT.WQA"), "Refused/ is read without a watch");
    // Another line of the system's in between, so that the limit told again
    // would not pass for a line repeated.
    const HANDLE folder =
        CreateFileA((root + "\\OPEN").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    check.Expect(folder == INVALID_HANDLE_VALUE, "a folder opened as a file is refused");
    check.Expect(WindowsPathExists(root + "\\LATER\\PICT.WQA"), "and Later/");
    check.Expect(WindowsPathExists(root + "\\REFUSED\\PICT.WQA"), "Refused/ is read again");

    std::ofstream(dir.path() / "Open/New.Bin") << "";
    std::ofstream(dir.path() / "Refused/New.Bin") << "";
    check.Expect(WindowsPathExists(root + "\\OPEN\\NEW.BIN"), "a file added in Open/ is found");
    check.Expect(WindowsPathExists(root + "\\REFUSED\\NEW.BIN"), "a file added in Refused/ is found");
    // Open/ read again for its notice, its watched scan answers alone. The
    // shared folders above the tree (/tmp) change under other processes, and
    // a scan dropped for that is read again with its status; so of a few
    // tries one must read no folder's status, which a stat per lookup in
    // Open/ never allows.
    bool answeredByNotices = false;
    for (int attempt = 0; attempt < 5 && !answeredByNotices; ++attempt) {
      const std::uint64_t before = WqControlPathLookupReadings().folder_status;
      check.Expect(WindowsPathExists(root + "\\open\\new.bin"), "Open/ is still watched");
      check.Expect(!WindowsPathExists(root + "\\OPEN\\ABSENT.BIN"), "a name not there is not found");
      answeredByNotices = WqControlPathLookupReadings().folder_status == before;
    }
    check.Expect(answeredByNotices, "with no folder's status read");

    const std::string lines = ReadText(told);
    check.Expect(Occurrences(lines, "fs.inotify.max_user_watches") == 1,
                 "the limit is told once, naming its setting:\n" + lines);
  });
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  for (const std::string& failure : outcome.failures) ADD_FAILURE() << failure;
}

}  // namespace
