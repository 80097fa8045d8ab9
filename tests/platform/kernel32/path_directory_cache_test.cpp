// Names found ignoring case come from cached folder scans: every lookup
// sees the changes made before it, by this process or another, whether the
// scans are kept by the kernel's change notices or by each folder's status.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/control/control.h"
#include "platform/kernel32_file.h"
#include "support/forked_checks.h"
#include "support/temp_dir.h"
#include "support/windows_file_probe.h"

namespace {

// Bumps a directory's modification time, as a change made later by another
// program would.
void TouchLater(const std::filesystem::path& directory, int seconds) {
  struct stat status;
  ASSERT_EQ(stat(directory.c_str(), &status), 0);
  timespec times[2] = {status.st_atim, status.st_mtim};
  times[1].tv_sec += seconds;
  ASSERT_EQ(utimensat(AT_FDCWD, directory.c_str(), times, 0), 0);
}

bool Exists(const std::string& windows_path) { return wqtest::WindowsPathExists(windows_path); }

std::string ReadWhole(const std::string& windows_path) { return wqtest::ReadWholeWindowsFile(windows_path); }

// Run with the folders watched (true) and with statuses read at every
// lookup (false).
class CachedScanTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    WqControlWatchFolders(GetParam());
    dir_.WriteFile("Work/Game/Pict.WQA", "pict");
    game_ = dir_.WindowsPath() + "\\WORK\\GAME\\";
    ASSERT_TRUE(Exists(game_ + "PICT.WQA"));  // scans the folders down to Game/
  }
  void TearDown() override { WqControlWatchFolders(true); }

  wqtest::TempDir dir_;
  std::string game_;
};

INSTANTIATE_TEST_SUITE_P(WatchedOrNot, CachedScanTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Watched" : "Statted"; });

TEST_P(CachedScanTest, SeesChangesMadeByOthersAndByThisProcess) {
  // Another program adds a file asked for before, and the folder's time
  // moves on.
  EXPECT_FALSE(Exists(game_ + "OTHER.BIN"));
  dir_.WriteFile("Work/Game/Other.Bin", "");
  TouchLater(dir_.path() / "Work/Game", 1);
  EXPECT_TRUE(Exists(game_ + "OTHER.BIN"));

  // This process adds one; even with the old time put back it is found.
  TouchLater(dir_.path() / "Work/Game", 0);
  HANDLE created = CreateFileA((game_ + "Mine.Dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
  TouchLater(dir_.path() / "Work/Game", -1);
  EXPECT_TRUE(Exists(game_ + "MINE.DAT"));

  // And one it deletes is gone at once, as is one another program deletes.
  ASSERT_TRUE(DeleteFileA((game_ + "mine.dat").c_str()));
  EXPECT_FALSE(Exists(game_ + "MINE.DAT"));
  std::filesystem::remove(dir_.path() / "Work/Game/Other.Bin");
  TouchLater(dir_.path() / "Work/Game", 1);
  EXPECT_FALSE(Exists(game_ + "OTHER.BIN"));
}

// A file another program adds under the very stamp the scan was taken with
// (a change within one clock tick, or one second on some file systems) is
// still found by its name.
TEST_P(CachedScanTest, AFileAddedUnderTheScannedStampIsFoundByItsName) {
  const std::filesystem::path game = dir_.path() / "Work/Game";
  const struct {
    const char* name;
    int stamp_shift;  // seconds added to the folder's stamp before the scan
    bool change_keeps_stamp;
  } cases[] = {
      {"Past.Bin", -10, false},
      {"Ahead.Bin", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TouchLater(game, c.stamp_shift);
    ASSERT_TRUE(Exists(game_ + "PICT.WQA"));  // scans Game/
    struct stat scanned;
    ASSERT_EQ(stat(game.c_str(), &scanned), 0);
    dir_.WriteFile(std::string("Work/Game/") + c.name, "");
    if (c.change_keeps_stamp) {
      const timespec times[2] = {scanned.st_atim, scanned.st_mtim};
      ASSERT_EQ(utimensat(AT_FDCWD, game.c_str(), times, 0), 0);
    }
    EXPECT_TRUE(Exists(game_ + c.name));
  }
}

// A scan is kept by its folder's path: when a folder above it is renamed
// and another made in its place, the path leads into the new folders.
TEST_P(CachedScanTest, AFolderReplacedAboveAScanLeadsIntoTheNewOne) {
  std::filesystem::rename(dir_.path() / "Work", dir_.path() / "Old");
  dir_.WriteFile("Work/Game/New.Bin", "");
  EXPECT_TRUE(Exists(game_ + "NEW.BIN"));
  EXPECT_FALSE(Exists(game_ + "PICT.WQA"));
  EXPECT_TRUE(Exists(dir_.WindowsPath() + "\\OLD\\GAME\\PICT.WQA"));
}

// The same through a link: pointing it elsewhere leaves the folders it led
// to as they were, and only the link's own folder is told.
TEST_P(CachedScanTest, ALinkPointedElsewhereAboveAScanLeadsToItsNewTarget) {
  dir_.WriteFile("Other/Game/New.Bin", "");
  std::filesystem::rename(dir_.path() / "Work", dir_.path() / "First");
  std::filesystem::create_directory_symlink("First", dir_.path() / "Work");
  ASSERT_TRUE(Exists(game_ + "PICT.WQA"));  // scans Game/ through the link

  std::filesystem::create_directory_symlink("Other", dir_.path() / "Next");
  std::filesystem::rename(dir_.path() / "Next", dir_.path() / "Work");
  EXPECT_TRUE(Exists(game_ + "NEW.BIN"));
  EXPECT_FALSE(Exists(game_ + "PICT.WQA"));
}

// Through a link, the folders above its target are not on the path: when
// one of them is moved away and another made in its place, the link leads
// into the new one.
TEST_P(CachedScanTest, ALinkLeadsIntoWhatTookItsTargetsPlace) {
  dir_.WriteFile("Deep/Outer/Game/Pict.Bin", "");
  std::filesystem::create_directory_symlink("Deep/Outer", dir_.path() / "Through");
  const std::string through = dir_.WindowsPath() + "\\THROUGH\\GAME\\PICT.BIN";
  ASSERT_TRUE(Exists(through));
  std::filesystem::rename(dir_.path() / "Deep", dir_.path() / "Moved");
  EXPECT_FALSE(Exists(through));
  dir_.WriteFile("Deep/Outer/Game/pict.bin", "");
  EXPECT_TRUE(Exists(through));
}

// A link to a folder not made yet leads there once it is made, wherever it
// is made.
TEST_P(CachedScanTest, ALinkLeadsToItsTargetOnceItIsMade) {
  const wqtest::TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path() / "Later", dir_.path() / "Ahead");
  const std::string ahead = dir_.WindowsPath() + "\\AHEAD\\LATER.BIN";
  ASSERT_FALSE(Exists(ahead));
  elsewhere.WriteFile("Later/Later.Bin", "");
  EXPECT_TRUE(Exists(ahead));
}

// A file opened before by its exact names is opened again without a
// lookup: what became of the names since must still decide which file
// that is, the exact name first.
TEST_P(CachedScanTest, AFileOpenedAgainIsTheOneItsNamesFindNow) {
  const std::string game = dir_.WindowsPath() + "\\Work\\Game\\";
  dir_.WriteFile("Work/Game/level.dat", "variant");
  ASSERT_EQ(ReadWhole(game + "Level.Dat"), "variant");
  // A file of the exact name made beside the one found ignoring case.
  dir_.WriteFile("Work/Game/Level.Dat", "made exact");
  EXPECT_EQ(ReadWhole(game + "Level.Dat"), "made exact");

  dir_.WriteFile("Work/Game/Stage.Dat", "exact");
  ASSERT_EQ(ReadWhole(game + "Stage.Dat"), "exact");
  // The exact file gone, only another case of its name is left.
  std::filesystem::remove(dir_.path() / "Work/Game/Stage.Dat");
  dir_.WriteFile("Work/Game/STAGE.DAT", "other case");
  EXPECT_EQ(ReadWhole(game + "Stage.Dat"), "other case");

  // Both gone.
  std::filesystem::remove(dir_.path() / "Work/Game/STAGE.DAT");
  EXPECT_EQ(
      CreateFileA((game + "Stage.Dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A child made by fork gets the parent's descriptors; its lookups must not
// take the parent's change notices away.
TEST_P(CachedScanTest, AForkedChildLeavesTheParentItsNotices) {
  dir_.WriteFile("Work/Game/Later.Bin", "");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(Exists(game_ + "LATER.BIN") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Exists(game_ + "LATER.BIN"));
}

// Gives up root's power to list and search any folder whatever its mode, so
// that modes hold for the process as for any user; false when it cannot.
bool DropFolderModeOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
  return syscall(SYS_capset, &header, data) == 0;
}

// Folders that may be searched but not listed have no scan, hence no watch:
// nothing tells when one is replaced, so the scans below them are checked
// by their folders' status. In a child, whose power over folder modes goes.
TEST(UnlistedFolderTest, ScansBelowFoldersThatCannotBeListedFollowTheirReplacement) {
  const wqtest::TempDir dir;
  dir.WriteFile("Locked/Inner/Game/Pict.WQA", "old");
  const std::filesystem::path locked = dir.path() / "Locked";
  const std::string game = dir.WindowsPath() + "\\Locked\\Inner\\Game\\";
  constexpr auto kSearchOnly = static_cast<std::filesystem::perms>(0311);
  const wqtest::ForkedOutcome outcome = wqtest::RunForked([&](wqtest::ForkedChecks& check) {
    if (!DropFolderModeOverride()) check.Skip("the power over folder modes cannot be given up");
    std::filesystem::permissions(locked / "Inner", kSearchOnly);
    std::filesystem::permissions(locked, kSearchOnly);
    DIR* listing = opendir(locked.c_str());
    check.Expect(listing == nullptr && errno == EACCES, "Locked/ cannot be listed");
    if (listing != nullptr) closedir(listing);
    check.Expect(Exists(game + "PICT.WQA"), "Game/ is read");

    // Inner/ replaced by another holding a Game/ of its own.
    std::filesystem::rename(locked / "Inner", locked / "Old");
    std::filesystem::create_directories(locked / "Inner/Game");
    dir.WriteFile("Locked/Inner/Game/New.Bin", "new");
    std::filesystem::permissions(locked / "Inner", kSearchOnly);
    check.Expect(Exists(game + "NEW.BIN"), "the new Game/'s file is found");
    check.Expect(!Exists(game + "PICT.WQA"), "the old Game/'s file is not");
  });
  for (const char* folder : {"", "Inner", "Old"}) {
    std::error_code ignored;
    std::filesystem::permissions(locked / folder, std::filesystem::perms::owner_all, ignored);
  }
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  for (const std::string& failure : outcome.failures) ADD_FAILURE() << failure;
}

}  // namespace
