// Lookups, directory changes and searches inside one archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/archive_reader.h"
#include "support/wqa_archive_builder.h"

namespace {

using wqtest::WqaFile;
using wqtest::WqaFolder;

// Root: IMG/ (A.PNG, A.B.PNG, C.PNG, x.png, Sub/ (deep.txt)), 表/ (F.TXT),
// ａ.txt (full-width, trail byte 0x61), top.txt.
std::vector<wqa::TreeEntry> Tree() {
  // Each folder's records are listed in the order SearchesListDotsThenRecordsInTableOrder expects
  // them back, and the folder name "\x95\x5C" is a double-byte character whose trail byte is a
  // backslash.
  return {
      WqaFolder("Img", {WqaFile("A.PNG", "a"), WqaFile("A.B.PNG", "ab"), WqaFile("C.PNG", "c"), WqaFile("x.png", "x"),
                        WqaFolder("Sub", {WqaFile("deep.txt", "deep")})}),
      WqaFolder("\x95\x5C", {WqaFile("F.TXT", "table")}),
      WqaFile("\x82\x61.txt", "full-width a"),
      WqaFile("top.txt", "top"),
  };
}

class ArchiveLookupTest : public testing::Test {
 protected:
  void SetUp() override {
    // image_ is kept as a member because FileImagesPointAtTheStoredBytes reads its bytes at the
    // offset the archive reports.
    image_ = wqtest::BuildWqa(Tree(), wqtest::WqaOptions("GameKey"));
    ASSERT_EQ(OpenArchiveFromMemory(&state_, image_.data(), static_cast<DWORD>(image_.size()), "GameKey"), 0);
  }
  void TearDown() override { CloseArchive(&state_); }

  std::string Contents(const char* path) {
    const WqaFileRecord* record = FindArchiveFileRecord(path, &state_);
    if (record == nullptr) return "<none>";
    std::string data(record->size, '\0');
    return LoadArchiveFileData(&state_, record, data.data()) == 0 ? data : "<damaged>";
  }

  // Gathers the first match and each one after it while ArchiveFindNext returns 0; a null search
  // means nothing matched and there is no handle to close.
  std::vector<std::string> Search(const char* pattern) {
    std::vector<std::string> names;
    FileInfo info;
    ArchiveSearch* search = ArchiveFindFirst(&state_, pattern, &info);
    if (search == nullptr) return names;
    do {
      names.emplace_back(info.name);
    } while (ArchiveFindNext(search, &info) == 0);
    ArchiveFindClose(search);
    return names;
  }

  std::vector<std::uint8_t> image_;
  ArchiveState state_{};
};

TEST_F(ArchiveLookupTest, SearchKeysAreUpperCasedWholeWords) {
  WqaSearchKey key;
  int consumed = 0;
  // Only "a.Pn" is consumed because the backslash ends the word; the sum is 'A'+'.'+'P'+'N' =
  // 65+46+80+78 = 269.
  ASSERT_EQ(MakeArchiveSearchName(&state_, "a.Pn\\rest", &consumed, &key), 0);
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(key.wordCount, 2) << "four name bytes and four zero bytes";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key.name), 8), std::string("A.PN\0\0\0\0", 8));
  EXPECT_EQ(key.byteSum, 'A' + '.' + 'P' + 'N');
  // A double-byte character is kept whole: its 0x5C trail ends nothing and
  // its lower-case trail is not upper-cased.
  ASSERT_EQ(MakeArchiveSearchName(&state_, "\x95\x5C\x82\x61", &consumed, &key), 0);
  // The four bytes are consumed as two whole characters rather than stopping at the 0x5C.
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key.name)), "\x95\x5C\x82\x61");
}

TEST_F(ArchiveLookupTest, PathsFindFilesWhateverTheirLetterCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"img/a.png", "a"},
      {"IMG\\A.B.PNG", "ab"},
      {"\\Img\\Sub\\DEEP.TXT", "deep"},
      {"TOP.TXT", "top"},
      {"\x95\x5C\\f.txt", "table"},
      {"\x82\x61.TXT", "full-width a"},
      // Not files: a directory, a missing name, another double-byte
      // character, and paths that go on past a file.
      {"IMG", "<none>"},
      {"img\\sub", "<none>"},
      {"img/missing.png", "<none>"},
      {"\x82\x41.txt", "<none>"},
      {"img/a.png/more", "<none>"},
      {"top.txt/", "<none>"},
      {"nothing/a.png", "<none>"},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(Contents(path), expected) << path;
    // Directory 0 is the root, so each lookup must leave the state where SetUp left it.
    EXPECT_EQ(state_.currentDirectory, 0u) << "a lookup restores the current directory";
  }
}

TEST_F(ArchiveLookupTest, ChangingDirectory) {
  EXPECT_EQ(ChangeArchiveDirectory(&state_, "..", 1, nullptr), -1) << "the root has no parent";
  // Later lookups are relative: after this walk "deep.txt" alone finds img/sub/deep.txt.
  ASSERT_EQ(ChangeArchiveDirectory(&state_, "img/sub", 1, nullptr), 0);
  EXPECT_EQ(Contents("deep.txt"), "deep");
  ASSERT_EQ(ChangeArchiveDirectory(&state_, "..", 1, nullptr), 0);
  EXPECT_EQ(Contents("c.png"), "c");
  EXPECT_EQ(ChangeArchiveDirectory(&state_, ".", 1, nullptr), 0);
  EXPECT_EQ(Contents("c.png"), "c");

  // A failed walk restores the directory when asked and names the
  // component that failed.
  WqaSearchKey failed;
  // After ".." from img/sub the current directory is Img's, which the failed walk below must
  // return to.
  const DWORD img = state_.currentDirectory;
  EXPECT_EQ(ChangeArchiveDirectory(&state_, "\\img\\nope\\sub", 1, &failed), -1);
  EXPECT_EQ(state_.currentDirectory, img);
  // The failed component comes back upper-cased, as search keys are built.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(failed.name)), "NOPE");
  // With restore 0 the walk stops in Sub, the last folder it reached before "none", so "deep.txt"
  // still resolves.
  EXPECT_EQ(ChangeArchiveDirectory(&state_, "/img/sub/none", 0, nullptr), -1);
  EXPECT_EQ(Contents("deep.txt"), "deep") << "without restore the walk stays where it stopped";
  EXPECT_EQ(ChangeArchiveDirectory(&state_, "\\", 1, nullptr), 0);
  EXPECT_EQ(Contents("top.txt"), "top");
}

TEST_F(ArchiveLookupTest, SearchesListDotsThenRecordsInTableOrder) {
  // A subfolder lists "." and ".." while the root lists only ".", since it has no parent.
  EXPECT_EQ(Search("img\\*"), (std::vector<std::string>{".", "..", "A.PNG", "A.B.PNG", "C.PNG", "x.png", "Sub"}));
  EXPECT_EQ(Search("*"), (std::vector<std::string>{".", "Img", "\x95\x5C", "\x82\x61.txt", "top.txt"}));
  // A run of stars ends at the first occurrence of the next byte.
  EXPECT_EQ(Search("IMG/*.PNG"), (std::vector<std::string>{"A.PNG", "C.PNG", "x.png"}));
  // "?" takes one byte and letters match whatever their case; A.B.PNG fails because 'p' meets 'B'
  // after "A.".
  EXPECT_EQ(Search("img/?.p*"), (std::vector<std::string>{"A.PNG", "C.PNG", "x.png"}));
  EXPECT_EQ(Search("\x95\x5C\\*.txt"), (std::vector<std::string>{"F.TXT"}));
  EXPECT_TRUE(Search("nothing\\*").empty());
  EXPECT_TRUE(Search("img\\*.bmp").empty());
  // Searches with a folder in their pattern leave the current directory at the root.
  EXPECT_EQ(state_.currentDirectory, 0u);
}

TEST_F(ArchiveLookupTest, SearchesFillTheFileInfo) {
  FileInfo info;
  ArchiveSearch* search = ArchiveFindFirst(&state_, "IMG\\S*", &info);
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(info.name, "Sub");
  // Folders report a directory flag of 1.
  EXPECT_EQ(info.directory, 1u);
  ArchiveFindClose(search);
  search = ArchiveFindFirst(&state_, "IMG\\A.B.PNG", &info);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(info.directory, 0u);
  // 2 is the length of the stored bytes "ab".
  EXPECT_EQ(info.sizeLow, 2u);
  EXPECT_GT(info.lastWriteDate[0], 2000);
  // A pattern without wildcards matches its one file, so there is no next entry.
  EXPECT_EQ(ArchiveFindNext(search, &info), -1);
  ArchiveFindClose(search);
}

// A name longer than the file information holds is passed over, never
// listed cut short (a cut name would open another file or none).
TEST(ArchiveSearchLimitTest, ANameTheFileInfoCannotHoldIsPassedOver) {
  // The name is MAX_PATH bytes long: MAX_PATH - 4 letters plus ".txt".
  const std::string longName = std::string(MAX_PATH - 4, 'n') + ".txt";
  std::vector<std::uint8_t> image =
      wqtest::BuildWqa({WqaFile(longName, "long"), WqaFile("top.txt", "top")}, wqtest::WqaOptions("GameKey"));
  ArchiveState state{};
  ASSERT_EQ(OpenArchiveFromMemory(&state, image.data(), static_cast<DWORD>(image.size()), "GameKey"), 0);
  FileInfo info;
  ArchiveSearch* search = ArchiveFindFirst(&state, "*.txt", &info);
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(info.name, "top.txt");
  EXPECT_EQ(ArchiveFindNext(search, &info), -1);
  ArchiveFindClose(search);
  CloseArchive(&state);
}

TEST_F(ArchiveLookupTest, FileImagesPointAtTheStoredBytes) {
  DWORD offset = 0, size = 0;
  // The offset and size are relative to the archive image, so they index image_ directly.
  ASSERT_EQ(GetArchiveFileImage(&state_, "img\\sub\\deep.txt", &offset, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image_.data()) + offset, size), "deep");
  // A folder has no file image, and the null outputs are not needed for the failure.
  EXPECT_EQ(GetArchiveFileImage(&state_, "img", nullptr, nullptr), -1);
}

TEST(ArchiveCodePageTest, TheCodePageSetsTheNamesCharSetClass) {
  // A version 3 archive with no key opens with code page 0 and class 0.
  const wqa::WriteOptions v3 = wqtest::WqaOptions("", 3);
  std::vector<std::uint8_t> image = wqtest::BuildWqa({WqaFile("A", "a")}, v3);
  ArchiveState state{};
  ASSERT_EQ(OpenArchiveFromMemory(&state, image.data(), static_cast<DWORD>(image.size()), nullptr), 0);
  EXPECT_EQ(state.header.codePage, 0u);
  EXPECT_EQ(state.charSetClass, 0u);
  CloseArchive(&state);

  const wqa::WriteOptions v4 = wqtest::WqaOptions("", 4);
  // Code pages 932, 949, 950 and 936 map to classes 1 to 4, and any other page, such as 1252, maps
  // to 0.
  for (const auto& [codePage, charSetClass] : {std::pair{932u, 1u}, {949u, 2u}, {950u, 3u}, {936u, 4u}, {1252u, 0u}}) {
    image = wqtest::BuildWqa({WqaFile("A", "a")}, v4);
    // PatchWqa rewrites the code page in the header, and the init-capture copies the structured
    // binding into the lambda.
    wqtest::PatchWqa(image, v4.key,
                     [codePage = codePage](std::vector<std::uint8_t>& d) { wqtest::HeaderOf(d).codePage = codePage; });
    ASSERT_EQ(OpenArchiveFromMemory(&state, image.data(), static_cast<DWORD>(image.size()), nullptr), 0);
    EXPECT_EQ(state.charSetClass, charSetClass) << codePage;
    CloseArchive(&state);
  }
}

}  // namespace
