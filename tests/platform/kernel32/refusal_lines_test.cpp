// The system's own lines for a refused path or file: in the terms of the
// Linux path a person sees, once per cause, and never for a plain miss.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/kernel32_file.h"
#include "platform/kernel32_system.h"
#include "support/deep_folder.h"
#include "support/temp_dir.h"

namespace {

class RefusalLinesTest : public testing::Test {
 protected:
  void SetUp() override { original_cwd_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(original_cwd_); }

  // Opens for reading and gives back the last error (ERROR_SUCCESS when opened).
  static DWORD OpenForReading(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return ERROR_SUCCESS;
  }

  wqtest::TempDir dir_;
  std::filesystem::path original_cwd_;
};

// `pwd | wc -c` less its line feed is the length told; the limit is told in
// the same terms, so a folder one byte shorter is read.
TEST_F(RefusalLinesTest, ACurrentFolderTooLongIsToldInLinuxTerms) {
  const std::filesystem::path folder = wqtest::MakeDeepFolder(dir_.path(), 254);
  std::filesystem::current_path(folder);
  char buffer[256];
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), 257u) << "a size query is not a failure";
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), 257u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The current folder " + folder.string() +
                " is 254 bytes long; this program works in folders of at most 253 bytes.\n");

  std::filesystem::current_path(folder.parent_path());
  std::filesystem::current_path(wqtest::MakeDeepFolder(dir_.path() / "fits", 253));
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), 255u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A file whose full path passes MAX_PATH is named with its Linux length
// once, however often it is tried; a writer or a file simply missing gets
// no line.
TEST_F(RefusalLinesTest, APathTooLongNamesTheFileAndItsLengthOnce) {
  const std::filesystem::path folder = wqtest::MakeDeepFolder(dir_.path(), 240);
  std::filesystem::create_directory(folder / "Pict");
  const std::string name = "Pict/" + std::string(20, 'p') + ".png";
  std::filesystem::current_path(folder);
  const std::string linuxPath = (folder / name).string();
  ASSERT_EQ(linuxPath.size(), 270u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenForReading(name), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(OpenForReading(name), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(OpenForReading("Pict/missing.png"), ERROR_FILE_NOT_FOUND);
  HANDLE writer = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "Cannot open " + linuxPath + ": its path is 270 bytes long; this program opens paths of at most 257 bytes.\n");

  // Given whole, past MAX_PATH already as text.
  const std::string longName(280, 'w');
  const std::string wholeOnDisk = (dir_.path() / longName).string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenForReading(dir_.WindowsPath() + "\\" + longName), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot open " + wholeOnDisk + ": its path is " + std::to_string(wholeOnDisk.size()) +
                " bytes long; this program opens paths of at most 257 bytes.\n");
}

// A file that is there but cannot be read is told with the reason, not as
// missing. Root reads a file of mode 000; a folder opened as a file stands
// for it there.
TEST_F(RefusalLinesTest, AFileThatCannotBeReadIsToldWithTheReason) {
  dir_.WriteFile("locked.png", "x");
  std::filesystem::create_directory(dir_.path() / "folder.png");
  std::filesystem::permissions(dir_.path() / "locked.png", std::filesystem::perms::none);
  const struct {
    const char* name;
    const char* reason;
    bool needsNonRoot;
  } cases[] = {
      {"locked.png", "Permission denied", true},
      {"folder.png", "Is a directory", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      std::cout << "skipped " << c.name << ": root reads a file of mode 000\n";
      continue;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenForReading(dir_.WindowsPath() + "\\" + c.name), ERROR_ACCESS_DENIED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot open " + (dir_.path() / c.name).string() + ": " + c.reason + ".\n");
  }
  std::filesystem::permissions(dir_.path() / "locked.png", std::filesystem::perms::owner_all);
}

// The system's line comes out before a line of the program's still under
// way, so the two never share a line and neither is cut.
TEST_F(RefusalLinesTest, TheLineStandsOnItsOwnBesideAPendingLine) {
  std::filesystem::current_path(wqtest::MakeDeepFolder(dir_.path(), 250));
  testing::internal::CaptureStderr();
  OutputDebugStringA("loading... ");
  EXPECT_EQ(OpenForReading(std::string(20, 'n')), ERROR_FILENAME_EXCED_RANGE);
  OutputDebugStringA("done\n");
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_TRUE(out.ends_with(" bytes.\nloading... done\n")) << out;
}

// Whether the last failed open was told answers for the asking thread's
// own last open, each open starting afresh: a caller uses it to keep from
// saying "missing" of a file the system has already named.
TEST_F(RefusalLinesTest, WhetherAFailureWasToldFollowsTheThreadsLastOpen) {
  dir_.WriteFile("there.png", "x");
  std::filesystem::create_directory(dir_.path() / "folder.png");
  const std::string base = dir_.WindowsPath() + "\\";
  const struct {
    std::string path;
    BOOL told;
  } cases[] = {
      {base + "folder.png", TRUE}, {base + "missing.png", FALSE},    {base + std::string(280, 'w'), TRUE},
      {base + "there.png", FALSE}, {base + "nowhere\\a.png", FALSE},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    OpenForReading(c.path);
    EXPECT_EQ(WqLastOpenFailureWasTold(), c.told) << c.path.substr(0, 80);
  }

  // Another thread's opens, told or not, leave this thread's answer alone.
  OpenForReading(base + "folder.png");
  BOOL toldThere = TRUE;
  std::thread([&] {
    OpenForReading(base + "missing.png");
    toldThere = WqLastOpenFailureWasTold();
  }).join();
  EXPECT_FALSE(toldThere);
  EXPECT_TRUE(WqLastOpenFailureWasTold());
  OpenForReading(base + "missing.png");
  std::thread([&] { OpenForReading(base + "folder.png"); }).join();
  EXPECT_FALSE(WqLastOpenFailureWasTold());
  testing::internal::GetCapturedStderr();
}

}  // namespace
