// A fixture for the framework's tests that start the library (start-up,
// window, pump, graphics, text, movies): a private log folder and lock
// folder, window mode and the virtual clock, so runs are fast and
// deterministic.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace wqtest {

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Log.txt as written so far (Shift-JIS bytes, as the test's literals).
  std::string ReadLog() const;
  // The window's last presented pixels (0x00RRGGBB).
  std::vector<std::uint32_t> ReadWindow(int* width, int* height) const;
  const TempDir& folder() const { return folder_; }
  // Runs the named helper process (WQ_CHILD_PROCESS) with this test's lock
  // and log folders and the virtual clock: its exit status, or -1. The
  // helper calls StartLikeTheTest first.
  int RunLibraryChild(const char* name) const;

 private:
  TempDir folder_;
};

// The same, with the library started and its first frame run.
class StartedLibraryTest : public LibraryTest {
 protected:
  void SetUp() override;
};

// In a helper run by RunLibraryChild: window mode and the test's log folder,
// as LibraryTest::SetUp gives the test itself.
void StartLikeTheTest();

}  // namespace wqtest
