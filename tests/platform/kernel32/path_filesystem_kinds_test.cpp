// Folders on filesystems whose changes go unreported are checked at every
// lookup, and a mount coming or going over a folder leads into what is
// there now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kernel32/path_filesystem_kinds.h"
#include "support/forked_checks.h"
#include "support/temp_dir.h"
#include "support/windows_file_probe.h"

namespace {

using wqtest::WindowsPathExists;

TEST(PathFileSystemKindsTest, OnlyFileSystemsChangedThroughThisKernelAreTrusted) {
  const struct {
    const char* name;
    long type;
    bool trusted;
  } cases[] = {
      {"ext2/3/4", 0xEF53, true},  {"xfs", 0x58465342, true},      {"btrfs", 0x9123683E, true},
      {"tmpfs", 0x01021994, true}, {"overlay", 0x794C7630, true},  {"f2fs", 0xF2F52010, true},
      {"vfat", 0x4D44, true},      {"nfs", 0x6969, false},         {"smb", 0x517B, false},
      {"cifs", 0xFF534D42, false}, {"smb2", 0xFE534D42, false},    {"fuse", 0x65735546, false},
      {"9p", 0x01021997, false},   {"ceph", 0x00C36400, false},    {"afs", 0x5346414F, false},
      {"proc", 0x9FA0, false},     {"unknown", 0x12345678, false},
  };
  for (const auto& c : cases) EXPECT_EQ(wqplat::FileSystemReportsChanges(c.type), c.trusted) << c.name;
}

// /proc/<pid>/fd: descriptors come and go with no change notice and no new
// modification time for the folder.
TEST(PathFileSystemKindsTest, AFileAddedWhereNoNoticeTellsIsFound) {
  const std::string descriptors = "C:\\proc\\" + std::to_string(getpid()) + "\\fd\\";
  const int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(WindowsPathExists(descriptors + std::to_string(first)));  // reads the folder
  // The reading's own descriptor was listed: the third opened after it is
  // past every one listed.
  int added[3];
  for (int& descriptor : added) ASSERT_GE(descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
  EXPECT_TRUE(WindowsPathExists(descriptors + std::to_string(added[2])));
  for (const int descriptor : added) close(descriptor);
  close(first);
}

// In a mount namespace of the child's own, so the machine's mounts stay
// as they are.
TEST(PathFileSystemKindsTest, AMountOverAWatchedFolderLeadsIntoTheMountedFiles) {
  const wqtest::TempDir dir;
  dir.WriteFile("Work/Game/Pict.WQA", "pict");
  const std::string game = dir.WindowsPath() + "\\WORK\\GAME\\";
  const std::string mount_point = (dir.path() / "Work/Game").string();
  const wqtest::ForkedOutcome outcome = wqtest::RunForked([&](wqtest::ForkedChecks& check) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      check.Skip("no mount namespace of its own");
    }
    check.Expect(WindowsPathExists(game + "PICT.WQA"), "the file is found before the mount");
    if (mount("wqtest", mount_point.c_str(), "tmpfs", 0, nullptr) != 0) check.Skip("tmpfs cannot be mounted");
    std::ofstream(mount_point + "/Mounted.Bin") << "mounted";
    check.Expect(WindowsPathExists(game + "MOUNTED.BIN"), "the mounted folder's file is found");
    check.Expect(!WindowsPathExists(game + "PICT.WQA"), "the covered file is not");
    check.Expect(umount2(mount_point.c_str(), MNT_DETACH) == 0, "the folder is unmounted");
    check.Expect(WindowsPathExists(game + "PICT.WQA"), "the file is found again once unmounted");
    check.Expect(!WindowsPathExists(game + "MOUNTED.BIN"), "the mounted file is gone with its mount");
  });
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  for (const std::string& failure : outcome.failures) ADD_FAILURE() << failure;
}

}  // namespace
