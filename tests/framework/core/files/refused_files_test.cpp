// What a person is told on stderr when a data file or an archive cannot be
// opened: the file or the archive by name and the cause, once, never
// "missing" for a file that is there; the log file keeps its own lines.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/files/open_failure.h"
#include "core/files/vfs_archive_table.h"
#include "core/files/vfs_file.h"
#include "core/files/wqa_format.h"
#include "support/deep_folder.h"
#include "support/framework/log_capture.h"
#include "support/wqa_archive_builder.h"

namespace {

using wqtest::WqaFile;
using wqtest::WqaFolder;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A picture whose path is too long in the folder EnterDeepFolder makes.
constexpr char kTooLong[] = "Pict/pppppppppppppppppppp.png";

class RefusedFilesTest : public wqtest::LogCapture {
 protected:
  void SetUp() override {
    LogCapture::SetUp();
    originalCwd_ = std::filesystem::current_path();
    SetArchiveKey("GameKey");
  }
  void TearDown() override {
    std::filesystem::current_path(originalCwd_);
    CleanupArchives();
    SetArchiveKey(nullptr);
    LogCapture::TearDown();
  }

  // Opens three times, as a loader trying a file and its companions does.
  static void OpenThrice(const std::string& path) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VfsOpen(path.c_str(), 0, 1, 0), 0u);
  }

  // Works in a folder so deep that kTooLong there is a path too long.
  std::filesystem::path EnterDeepFolder() const {
    const std::filesystem::path folder = wqtest::MakeDeepFolder(dir_.path(), 240);
    std::filesystem::create_directory(folder / "Pict");
    std::filesystem::current_path(folder);
    VfsSetCurrentDir(("C:" + folder.string()).c_str());
    return folder;
  }

  std::filesystem::path originalCwd_;
};

// Each damage of the game's archive, on a folder name of its own (an
// archive is told of once per run).
TEST_F(RefusedFilesTest, ADamagedOrEmptyArchiveIsNamedOnceWithWhatIsWrong) {
  const std::vector<std::uint8_t> image =
      wqtest::BuildWqa({WqaFile("a.png", std::string(3000, 'a')), WqaFile("b.png", std::string(2000, 'b'))},
                       wqtest::WqaOptions("GameKey"));
  const std::string whole(image.begin(), image.end());
  const std::string cut = Utf8(u8"ヘッダかテーブルが壊れているか、途中で切れています");
  const struct {
    const char* name;
    std::string bytes;
    std::string what;
    bool logKeepsDamageLine;
  } cases[] = {
      {"CUT16", whole.substr(0, 16), cut, true},
      {"HALF", whole.substr(0, whole.size() / 2), cut, true},
      {"LESSONE", whole.substr(0, whole.size() - 1), cut, true},
      {"EMPTY", "", Utf8(u8"空のファイルです（ファイルの大きさ 0 バイト）"), false},
      {"OTHER", std::string(64, 'x'), Utf8(u8"ＷＱＡファイルではないか、鍵が違います"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile(std::string(c.name) + ".WQA", c.bytes);
    const std::string logBefore = LogText();
    testing::internal::CaptureStderr();
    OpenThrice(dir_.WindowsPath() + "\\" + c.name + "\\a.png");
    const std::string debugger = testing::internal::GetCapturedStderr();
    // The archive as the archive table names it, upper-cased.
    const std::string told = Utf8(u8"ＷＱＡファイル ") + UpperCase(dir_.WindowsPath()) + "\\" + c.name +
                             Utf8(u8".WQA を開けません：") + c.what;
    EXPECT_EQ(CountOf(debugger, "\n"), 1u) << debugger;
    EXPECT_EQ(debugger.rfind(told, 0), 0u) << debugger;
    const std::string logged = LogText().substr(logBefore.size());
    EXPECT_EQ(CountOf(logged, "ＷＱＡファイルのヘッダかテーブルが壊れています"), c.logKeepsDamageLine ? 3u : 0u)
        << logged;
  }
}

// A data file whose full path is too long is named once with its length
// by the system, and only there: the file layer's own length line and the
// cause of the failure stay for the log file and the caller.
TEST_F(RefusedFilesTest, ADataFileWithAPathTooLongIsToldOnceByName) {
  const std::filesystem::path folder = EnterDeepFolder();
  const std::string name = kTooLong;
  testing::internal::CaptureStderr();
  OpenThrice(name);
  EXPECT_TRUE(LastOpenFailureWasTold());
  const std::string debugger = testing::internal::GetCapturedStderr();
  EXPECT_EQ(debugger, "Cannot open " + (folder / name).string() +
                          ": its path is 270 bytes long; this program opens paths of at most 257 bytes.\n");
  EXPECT_NE(LogText().find("ファイルパスが長すぎます（272 バイト、上限 259 バイト）"), std::string::npos) << LogText();

  testing::internal::CaptureStderr();
  EXPECT_EQ(VfsOpen("Pict/x.png", 0, 1, 0), 0u);
  EXPECT_FALSE(LastOpenFailureWasTold()) << "a file simply missing is the caller's to report";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Whether the last open's failure was told is each thread's own: a file
// another thread (a loader, a reader thread) fails to open meanwhile does
// not turn this thread's refused file into a missing one.
TEST_F(RefusedFilesTest, AnotherThreadsOpenLeavesThisThreadsAnswer) {
  EnterDeepFolder();
  testing::internal::CaptureStderr();
  EXPECT_EQ(VfsOpen(kTooLong, 0, 1, 0), 0u);
  bool toldThere = true;
  std::thread([&] {
    EXPECT_EQ(VfsOpen("Pict/x.png", 0, 1, 0), 0u);
    toldThere = LastOpenFailureWasTold();
  }).join();
  EXPECT_FALSE(toldThere);
  EXPECT_TRUE(LastOpenFailureWasTold());

  EXPECT_EQ(VfsOpen("Pict/x.png", 0, 1, 0), 0u);
  std::thread([&] { EXPECT_EQ(VfsOpen(kTooLong, 0, 1, 0), 0u); }).join();
  EXPECT_FALSE(LastOpenFailureWasTold());
  testing::internal::GetCapturedStderr();
}

// An open from an archive answers for itself: after a disk file refused
// for a told cause, a file missing from an archive already open is the
// caller's to report as missing.
TEST_F(RefusedFilesTest, AFileMissingFromAnArchiveIsNotToldAfterARefusedDiskFile) {
  const std::vector<std::uint8_t> image = wqtest::BuildWqa({WqaFile("a.png", "a")}, wqtest::WqaOptions("GameKey"));
  dir_.WriteFile("DATA.WQA", std::string(image.begin(), image.end()));
  const std::string archived = dir_.WindowsPath() + "\\DATA\\";
  const FileHandle held = VfsOpen((archived + "a.png").c_str(), 0, 1, 0);
  ASSERT_NE(held, 0u);
  VfsClose(held);
  EnterDeepFolder();
  testing::internal::CaptureStderr();
  EXPECT_EQ(VfsOpen(kTooLong, 0, 1, 0), 0u);
  EXPECT_TRUE(LastOpenFailureWasTold());
  EXPECT_EQ(VfsOpen((archived + "b.png").c_str(), 0, 1, 0), 0u);
  EXPECT_FALSE(LastOpenFailureWasTold());
  testing::internal::GetCapturedStderr();
}

// A folder as deep as the start-up directory's buffer refuses is told in
// the terms of the Linux path alone; the log file keeps the program's terms.
TEST_F(RefusedFilesTest, ACurrentFolderTooLongIsToldOnceInLinuxTerms) {
  const std::filesystem::path folder = wqtest::MakeDeepFolder(dir_.path(), 254);
  std::filesystem::current_path(folder);
  char buffer[MAX_PATH];
  testing::internal::CaptureStderr();
  EXPECT_EQ(VfsGetCurrentDir(buffer), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The current folder " + folder.string() +
                " is 254 bytes long; this program works in folders of at most 253 bytes.\n");
  EXPECT_NE(LogText().find("カレントディレクトリのパスが長すぎます（256 バイト、上限 255 バイト）"), std::string::npos);
}

}  // namespace
