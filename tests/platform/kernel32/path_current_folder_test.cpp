// A relative path is read against the current folder once per lookup: the
// answer remembered for it is the one found in that folder, whatever
// another thread makes the current folder meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/control/control.h"
#include "platform/kernel32_file.h"
#include "support/temp_dir.h"
#include "support/windows_file_probe.h"

namespace {

std::uint64_t CurrentFolderReadings() { return WqControlPathLookupReadings().current_folder; }

TEST(PathCurrentFolderTest, ALookupReadsTheCurrentFolderOnceAndOnlyForARelativePath) {
  const wqtest::TempDir dir;
  dir.WriteFile("Game/Pict.WQA", "pict");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const struct {
    std::string path;
    std::uint64_t readings;
  } cases[] = {
      {"Game\\Pict.WQA", 1},
      {"GAME\\PICT.WQA", 1},
      {"C:Game\\Missing.Bin", 1},
      {"Missing\\Pict.WQA", 1},
      {dir.WindowsPath() + "\\GAME\\PICT.WQA", 0},
  };
  for (const auto& c : cases) {
    // The first lookup walks the folders, the second is remembered.
    for (const char* lookup : {"walked", "remembered"}) {
      const std::uint64_t before = CurrentFolderReadings();
      wqtest::ReadWholeWindowsFile(c.path);
      EXPECT_EQ(CurrentFolderReadings() - before, c.readings) << c.path << ", " << lookup;
    }
  }
}

TEST(PathCurrentFolderTest, FilesOpenedWhileAnotherThreadMovesAreFromTheFolderTheyWereOpenedIn) {
  const wqtest::TempDir dir;
  constexpr int kNames = 48;
  auto name = [](int i, bool exact) { return (exact ? "F" : "f") + std::to_string(i) + (exact ? ".TXT" : ".txt"); };
  for (int i = 0; i < kNames; ++i) {
    dir.WriteFile("A/" + name(i, true), "A");
    dir.WriteFile("B/" + name(i, true), "B");
  }
  const std::string folder_a = (dir.path() / "A").string();
  const std::string folder_b = (dir.path() / "B").string();
  // Every round forgets what was remembered before it (a change in the
  // folders above), opens every name while the other thread moves, then
  // opens them all again from each folder in turn.
  for (int round = 0; round < 12; ++round) {
    dir.WriteFile("Round" + std::to_string(round), "");
    ASSERT_EQ(chdir(folder_a.c_str()), 0);
    std::atomic<bool> stop = false;
    std::thread mover([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        if (chdir(folder_a.c_str()) != 0 || chdir(folder_b.c_str()) != 0) return;
      }
    });
    for (int i = 0; i < kNames; ++i) {
      for (const bool exact : {true, false}) {
        const std::string contents = wqtest::ReadWholeWindowsFile(name(i, exact));
        EXPECT_TRUE(contents == "A" || contents == "B") << name(i, exact) << ": " << contents;
      }
    }
    stop = true;
    mover.join();
    for (const auto& [folder, contents] : {std::pair{folder_a, "A"}, std::pair{folder_b, "B"}}) {
      ASSERT_EQ(chdir(folder.c_str()), 0);
      for (int i = 0; i < kNames; ++i) {
        for (const bool exact : {true, false}) {
          EXPECT_EQ(wqtest::ReadWholeWindowsFile(name(i, exact)), contents) << "round " << round << ", " << folder;
        }
      }
    }
  }
}

}  // namespace
