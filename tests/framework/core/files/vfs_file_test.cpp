// The archive-aware file set: paths under a folder that has an archive of
// the same name are read from the archive, others from the disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "core/base/tracked_allocator.h"
#include "core/files/file_access_table.h"
#include "core/files/plain_file.h"
#include "core/files/vfs_archive_table.h"
#include "core/files/vfs_file.h"
#include "platform/kernel32.h"
#include "support/deep_folder.h"
#include "support/framework/log_capture.h"
#include "support/wqa_archive_builder.h"

namespace {

using wqtest::WqaFile;
using wqtest::WqaFolder;

struct ArchivedFile {
  const char* path;  // below the data folder
  std::string bytes;
};

const std::vector<ArchivedFile>& ArchivedFiles() {
  static const std::vector<ArchivedFile> files = {
      {"IMG\\A.PNG", std::string(3000, 'a') + "end of a"},
      {"IMG\\NOISE.BIN", wqtest::RandomBytes(5000, 11)},
      {"SOUND\\SE\\HIT.WAV", std::string(700, 'h')},
      {"TEN.TXT", "0123456789"},
  };
  return files;
}

// The game folder: DATA.WQA (under the game's key) beside a disk folder
// DATA that holds other files, and a folder PLAIN without archive.
class VfsFileTest : public wqtest::LogCapture, public testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  void SetUp() override {
    LogCapture::SetUp();
    const auto& f = ArchivedFiles();
    const std::vector<std::uint8_t> image = wqtest::BuildWqa(
        {WqaFolder("Img", {WqaFile("a.png", f[0].bytes), WqaFile("Noise.bin", f[1].bytes)}),
         WqaFolder("Sound", {WqaFolder("SE", {WqaFile("hit.wav", f[2].bytes)})}), WqaFile("Ten.txt", f[3].bytes)},
        wqtest::WqaOptions("GameKey", 4, std::get<0>(GetParam())));
    dir_.WriteFile("GAME/DATA.WQA", std::string(image.begin(), image.end()));
    dir_.WriteFile("GAME/DATA/IMG/A.PNG", "the disk copy, never read");
    dir_.WriteFile("GAME/DATA/IMG/ONLY_ON_DISK.PNG", "not in the archive");
    dir_.WriteFile("GAME/PLAIN/README.TXT", "plain disk file");
    SetArchiveKey("GameKey");
  }
  void TearDown() override {
    CleanupArchives();
    SetArchiveKey(nullptr);
    LogCapture::TearDown();
  }

  std::string Game(const std::string& path) const { return dir_.WindowsPath() + "\\GAME\\" + path; }
  int asynchronous() const { return std::get<1>(GetParam()); }

  // Reads a whole file through the file-access thunks.
  std::string ReadAll(const std::string& path) {
    const FileHandle file = FileAccessOpen(path.c_str(), 0, 1, asynchronous());
    if (file == 0) return "<not opened>";
    std::string text;
    char chunk[1000];
    for (;;) {
      const std::int64_t read = FileAccessRead(chunk, 1, sizeof(chunk), file);
      while (FileAccessIdleCheck(file) == 0) {
      }
      if (read <= 0) break;
      text.append(chunk, static_cast<std::size_t>(read));
    }
    EXPECT_EQ(FileAccessEof(file), -1);
    FileAccessClose(file);
    return text;
  }
};

TEST_P(VfsFileTest, EveryArchivedFileReadsBackAsWritten) {
  for (const ArchivedFile& file : ArchivedFiles()) {
    EXPECT_TRUE(ReadAll(Game(std::string("data\\") + file.path)) == file.bytes) << file.path;
  }
  // Whatever the letter case and separators of the path.
  EXPECT_EQ(ReadAll(Game("Data/img/a.PNG")), ArchivedFiles()[0].bytes);
  EXPECT_EQ(ReadAll(Game("PLAIN\\README.TXT")), "plain disk file");
  EXPECT_EQ(GetTrackedBlockCount() > 0, true) << "the archive stays open";
  EXPECT_EQ(GetOpenArchiveCount(), 1);
  CleanupArchives();
  EXPECT_EQ(GetOpenArchiveCount(), 0);
  EXPECT_EQ(GetTrackedBlockCount(), 0);
}

TEST_P(VfsFileTest, TheArchiveHidesTheDiskFolder) {
  EXPECT_EQ(ReadAll(Game("DATA\\IMG\\ONLY_ON_DISK.PNG")), "<not opened>");
  EXPECT_NE(LogText().find("ＷＱＡファイルの中に指定のファイルは見つかりませんでした"), std::string::npos);
  const FileHandle plain = VfsOpen(Game("PLAIN\\README.TXT").c_str(), 0, 1, 0);
  const FileHandle archived = VfsOpen(Game("DATA\\TEN.TXT").c_str(), 0, 1, 0);
  EXPECT_EQ(GetVfsFileKind(plain), 0);
  EXPECT_EQ(GetVfsFileKind(archived), 1);
  VfsClose(plain);
  VfsClose(archived);
  EXPECT_EQ(ReadAll(Game("PLAIN\\MISSING.TXT")), "<not opened>");
}

TEST_P(VfsFileTest, SeeksClampAndPartialItemsAreConsumed) {
  const FileHandle file = VfsOpen(Game("DATA\\TEN.TXT").c_str(), 0, 1, asynchronous());
  ASSERT_NE(file, 0u);
  EXPECT_EQ(VfsSeek(file, 100, 0), 0);
  EXPECT_EQ(VfsTell(file), 10);
  char out[12] = {};
  EXPECT_EQ(VfsRead(out, 1, 4, file), 0);
  EXPECT_EQ(VfsEof(file), -1);
  EXPECT_EQ(VfsSeek(file, -20, 1), 0);
  EXPECT_EQ(VfsTell(file), 0);
  EXPECT_EQ(VfsRead(out, 4, 3, file), 2) << "ten bytes: two whole items";
  while (VfsIdleCheck(file) == 0) {
  }
  EXPECT_EQ(std::string(out), "0123456789");
  EXPECT_EQ(VfsTell(file), 10) << "the partial item is consumed";
  EXPECT_EQ(VfsSeek(file, -3, 2), 0);
  EXPECT_EQ(VfsRead(out, 0, 3, file), 0) << "items of size 0";
  EXPECT_EQ(VfsClose(file), 0);
  EXPECT_EQ(VfsClose(file), -1);
  EXPECT_EQ(VfsRead(out, 1, 1, file), -1);
  EXPECT_EQ(VfsTell(0x12345), -1);
}

// A seek from the end stands that many bytes before it, in an archived
// file (packed or stored) and in a disk file alike: the bytes read next
// are the file's last ones. In the archive a seek past either end stops
// there.
TEST_P(VfsFileTest, SeeksFromTheEndReadTheLastBytes) {
  const std::string noise = ArchivedFiles()[1].bytes;
  const struct {
    std::string path, bytes;
  } files[] = {{Game("DATA\\IMG\\NOISE.BIN"), noise}, {Game("PLAIN\\README.TXT"), "plain disk file"}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.path);
    const FileHandle handle = VfsOpen(file.path.c_str(), 0, 1, asynchronous());
    ASSERT_NE(handle, 0u);
    const LONG size = static_cast<LONG>(file.bytes.size());
    for (const LONG back : {1, 2, 7, size}) {
      EXPECT_EQ(VfsSeek(handle, -back, 2), 0);
      EXPECT_EQ(VfsTell(handle), size - back) << back << " from the end";
      std::string read(static_cast<std::size_t>(back), '\0');
      EXPECT_EQ(VfsRead(read.data(), 1, read.size(), handle), back);
      while (VfsIdleCheck(handle) == 0) {
      }
      EXPECT_EQ(read, file.bytes.substr(file.bytes.size() - read.size())) << back << " from the end";
      EXPECT_EQ(VfsTell(handle), size);
    }
    EXPECT_EQ(VfsClose(handle), 0);
  }
  const FileHandle archived = VfsOpen(Game("DATA\\IMG\\NOISE.BIN").c_str(), 0, 1, asynchronous());
  ASSERT_NE(archived, 0u);
  EXPECT_EQ(VfsSeek(archived, 5, 2), 0);
  EXPECT_EQ(VfsTell(archived), static_cast<LONG>(noise.size()));
  EXPECT_EQ(VfsSeek(archived, -6000, 2), 0);
  EXPECT_EQ(VfsTell(archived), 0);
  EXPECT_EQ(VfsClose(archived), 0);
}

TEST_P(VfsFileTest, FindsInsideTheArchiveAndOnDisk) {
  FileInfo info;
  std::vector<std::string> names;
  FindHandle find = VfsFindFirst(Game("data\\img\\*.png").c_str(), &info);
  ASSERT_NE(find, INVALID_FIND_HANDLE);
  do {
    names.emplace_back(info.name);
  } while (VfsFindNext(find, &info) == 0);
  EXPECT_EQ(VfsFindClose(find), 0);
  EXPECT_EQ(names, std::vector<std::string>{"a.png"});
  find = VfsFindFirst(Game("PLAIN\\*.TXT").c_str(), &info);
  ASSERT_NE(find, INVALID_FIND_HANDLE);
  EXPECT_STREQ(info.name, "README.TXT");
  VfsFindClose(find);
  EXPECT_EQ(VfsFindFirst(Game("data\\img\\*.bmp").c_str(), &info), INVALID_FIND_HANDLE);
  EXPECT_EQ(VfsFindNext(INVALID_FIND_HANDLE, &info), -1);
  EXPECT_EQ(VfsFindClose(INVALID_FIND_HANDLE), -1);
  CleanupArchives();
  EXPECT_EQ(GetOpenArchiveCount(), 0) << "every search gave its reference back";
}

TEST_P(VfsFileTest, NamesWithTrailByte5CAreFoundOnTheWayToTheArchiveAndInIt) {
  // 表 (0x95 0x5C) is the archive's name and a file's name; ソ (0x83 0x5C)
  // a folder inside it and a disk folder. On disk the names are UTF-8.
  const std::vector<std::uint8_t> image =
      wqtest::BuildWqa({WqaFolder("\x83\x5C", {WqaFile("\x95\x5C.txt", "inside the trail-byte archive")})},
                       wqtest::WqaOptions("GameKey", 4, std::get<0>(GetParam())));
  dir_.WriteFile(reinterpret_cast<const char*>(u8"GAME/表.WQA"), std::string(image.begin(), image.end()));
  dir_.WriteFile(reinterpret_cast<const char*>(u8"GAME/ソ/表.TXT"), "on disk under a trail-byte folder");
  EXPECT_EQ(ReadAll(Game("\x95\x5C\\\x83\x5C\\\x95\x5C.TXT")), "inside the trail-byte archive");
  EXPECT_EQ(ReadAll(Game("\x83\x5C\\\x95\x5C.txt")), "on disk under a trail-byte folder");
}

INSTANTIATE_TEST_SUITE_P(PackedOrStoredSyncOrAsync, VfsFileTest,
                         testing::Combine(testing::Bool(), testing::Values(0, 1)));

TEST(VfsArchiveSearchTest, TheArchiveOfTheShortestLeadingDirectoryWins) {
  wqtest::TempDir dir;
  const wqa::WriteOptions options = wqtest::WqaOptions("");
  for (const auto& [archive, contents] : {std::pair{"GAME.WQA", "outer"}, {"GAME/DATA.WQA", "inner"}}) {
    const std::vector<std::uint8_t> image =
        wqtest::BuildWqa({WqaFolder("DATA", {WqaFile("A.TXT", "from GAME.WQA")}), WqaFile("A.TXT", contents)}, options);
    dir.WriteFile(archive, std::string(image.begin(), image.end()));
  }
  int index = -1;
  char archivePath[MAX_PATH];
  char innerPath[MAX_PATH];
  ASSERT_EQ(SplitArchivePath((dir.WindowsPath() + "\\game\\data\\a.txt").c_str(), &index, archivePath, innerPath), 0);
  std::string expected = dir.WindowsPath() + "\\GAME.WQA";
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::string(archivePath), expected) << "archive paths are kept upper-cased";
  EXPECT_STREQ(innerPath, "DATA\\A.TXT");
  ReleaseArchiveReference(index);
  // The archive found last is tried first for the next path under it.
  ASSERT_EQ(SplitArchivePath((dir.WindowsPath() + "\\game\\b.txt").c_str(), &index, nullptr, innerPath), 0);
  EXPECT_STREQ(innerPath, "B.TXT");
  ReleaseArchiveReference(index);
  EXPECT_EQ(GetOpenArchiveCount(), 1);
  CleanupArchives();
}

// An archive whose packed file's codes reach before the start of its output
// and whose stored file's data lies past the archive's end.
class VfsDamagedFileTest : public wqtest::LogCapture {
 protected:
  void SetUp() override {
    LogCapture::SetUp();
    const wqa::WriteOptions options = wqtest::WqaOptions("");
    std::vector<std::uint8_t> image = wqtest::BuildWqa(
        {WqaFile("PACKED.TXT", std::string(4000, 'p')), WqaFile("STORED.BIN", wqtest::RandomBytes(300, 3))}, options);
    wqtest::PatchWqa(image, options.key, [](std::vector<std::uint8_t>& decoded) {
      wqtest::WqaLayout layout{decoded};
      ASSERT_NE(layout.record(0).packedSize, WQA_STORED);
      layout.MatchBeforeTheStart(0);
      layout.record(1).dataOffset = 0xFFFFFF00u;
    });
    dir_.WriteFile("DATA.WQA", std::string(image.begin(), image.end()));
  }
  void TearDown() override {
    CleanupArchives();
    EXPECT_EQ(GetTrackedBlockCount(), 0);
    LogCapture::TearDown();
  }
  std::string Data(const char* name) const { return dir_.WindowsPath() + "\\DATA\\" + name; }
};

TEST_F(VfsDamagedFileTest, DamagedDataFailsTheOpenWithALogLine) {
  for (const int asynchronous : {0, 1}) {
    EXPECT_EQ(VfsOpen(Data("STORED.BIN").c_str(), 0, 1, asynchronous), 0u) << asynchronous;
  }
  EXPECT_NE(LogText().find("ＷＱＡファイル内のデータの位置が壊れています"), std::string::npos);
  EXPECT_EQ(VfsOpen(Data("PACKED.TXT").c_str(), 0, 1, 0), 0u);
  EXPECT_NE(LogText().find("ＷＱＡファイル内の圧縮データが壊れています"), std::string::npos);
  EXPECT_NE(LogText().find("ＷＱＡファイルの中に指定のファイルは見つかりませんでした"), std::string::npos);
}

TEST_F(VfsDamagedFileTest, DamagedPackedDataFoundByAnAsynchronousReadReadsNothing) {
  // The packed bytes are checked when their read has finished, after the
  // open has returned.
  const FileHandle file = VfsOpen(Data("PACKED.TXT").c_str(), 0, 1, 1);
  ASSERT_NE(file, 0u);
  std::string out(16, 'x');
  EXPECT_EQ(VfsRead(out.data(), 1, out.size(), file), 0);
  EXPECT_EQ(VfsIdleCheck(file), 1);
  EXPECT_EQ(VfsEof(file), -1);
  EXPECT_EQ(out, std::string(16, 'x'));
  EXPECT_NE(LogText().find("ＷＱＡファイル内の圧縮データが壊れています"), std::string::npos);
  EXPECT_EQ(VfsClose(file), 0);
}

// An archive file cut short while it is open (its size and tables were
// taken at open) fails the reads that reach past its new end, instead of
// delivering bytes it never read.
TEST_F(VfsDamagedFileTest, AnArchiveCutShortWhileOpenFailsItsReads) {
  const std::vector<std::uint8_t> image = wqtest::BuildWqa(
      {WqaFile("PACKED.TXT", std::string(4000, 'p')), WqaFile("STORED.BIN", wqtest::RandomBytes(300, 3))},
      wqtest::WqaOptions(""));
  dir_.WriteFile("CUT.WQA", std::string(image.begin(), image.end()));
  const std::string folder = dir_.WindowsPath() + "\\CUT\\";
  const FileHandle stored = VfsOpen((folder + "STORED.BIN").c_str(), 0, 1, 0);
  ASSERT_NE(stored, 0u);
  std::filesystem::resize_file(dir_.path() / "CUT.WQA", WQA_HEADER_SIZE_V4);
  std::string out(300, 'x');
  EXPECT_EQ(VfsRead(out.data(), 1, out.size(), stored), 0);
  EXPECT_EQ(out, std::string(300, 'x'));
  EXPECT_EQ(VfsOpen((folder + "PACKED.TXT").c_str(), 0, 1, 0), 0u);
  EXPECT_NE(LogText().find("ＷＱＡファイルの読み込みに失敗しました"), std::string::npos);
  EXPECT_EQ(VfsClose(stored), 0);
}

class VfsLimitsTest : public wqtest::LogCapture {};

TEST_F(VfsLimitsTest, The513thOpenFails) {
  dir_.WriteFile("F.TXT", "f");
  const std::string path = dir_.WindowsPath() + "\\F.TXT";
  std::vector<FileHandle> files;
  for (int i = 0; i < VFS_MAX_OPEN_FILES; ++i) files.push_back(VfsOpen(path.c_str(), 0, 1, 0));
  EXPECT_EQ(std::count(files.begin(), files.end(), 0u), 0);
  EXPECT_EQ(VfsOpen(path.c_str(), 0, 1, 0), 0u);
  EXPECT_NE(LogText().find("同時に開けるファイルの数が限界を超えました"), std::string::npos);
  VfsClose(files[100]);
  files[100] = VfsOpen(path.c_str(), 0, 1, 0);
  EXPECT_EQ(files[100], VFS_HANDLE_TAG | 100u) << "the freed slot is taken again";
  for (FileHandle file : files) VfsClose(file);
  EXPECT_EQ(GetTrackedBlockCount(), 0);
}

// Each set's get of the current directory refuses one past its buffer
// whole, with a line naming the length and the limit, and reads one that
// fits.
TEST_F(VfsLimitsTest, ACurrentDirectoryPastEitherSetsBufferIsRefusedWhole) {
  const struct {
    const char* set;
    int (*get)(char*);
    std::size_t linuxLength;
    int refused;
    const char* line;
  } cases[] = {
      // 258 characters as a Windows path: within MAX_PATH, past the buffer.
      {"archive-aware", VfsGetCurrentDir, 256, -1,
       "カレントディレクトリのパスが長すぎます（258 バイト、上限 255 バイト）"},
      // The plain set returns the system's result: the size needed.
      {"plain", PlainGetCurrentDir, 300, 303, "カレントディレクトリのパスが長すぎます（302 バイト、上限 259 バイト）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    // Started there: the system sets no directory past MAX_PATH.
    std::filesystem::current_path(wqtest::MakeDeepFolder(dir_.path(), c.linuxLength));
    char buffer[MAX_PATH];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(c.get(buffer), c.refused);
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(LogText().find(c.line), std::string::npos) << LogText();
    ASSERT_EQ(VfsSetCurrentDir(dir_.WindowsPath().c_str()), 0);
    EXPECT_GE(c.get(buffer), 0);
    EXPECT_STREQ(buffer, dir_.WindowsPath().c_str());
  }
}

// A leading directory whose archive name would not fit the archive table
// ends the search with a line, instead of passing the archive by in
// silence; the file itself is still read from the disk.
TEST_F(VfsLimitsTest, AnArchivePathPastTheTableIsReportedAndTheDiskIsRead) {
  // 253 characters as a Windows path: with ".WQA" 257, past the 255 a path
  // of the archive table holds; the file's full path fits MAX_PATH.
  const std::filesystem::path folder = wqtest::MakeDeepFolder(dir_.path(), 251);
  std::filesystem::create_directory(folder / "f");
  const std::string path = "C:" + folder.string() + "/f/x";
  dir_.WriteFile(std::filesystem::relative(folder / "f/x", dir_.path()).string(), "x");
  const FileHandle file = VfsOpen(path.c_str(), 0, 1, 0);
  EXPECT_NE(file, 0u);
  EXPECT_EQ(GetVfsFileKind(file), 0);
  VfsClose(file);
  EXPECT_NE(LogText().find("ＷＱＡファイルのパスが長すぎます（257 バイト、上限 255 バイト）"), std::string::npos)
      << LogText();
}

}  // namespace
