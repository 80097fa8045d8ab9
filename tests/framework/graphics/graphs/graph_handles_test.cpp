// The graph handle table: handle layout, refusal of handles that are not a
// live graph's, check-value wrap-around and table exhaustion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/graph_record.h"
#include "support/child_process.h"

namespace {

// The check value runs on through the process, so the tests read it from
// the first handle they take; the table is empty at each test's start.
TEST(GraphHandles, HandleCarriesKindCheckAndSlotAndFindsItsRecord) {
  const int first = AllocGraphHandle();
  const int second = AllocGraphHandle();
  const int check = (first >> 16) & 0x7FF;
  EXPECT_EQ(first, kGraphHandleKind | (check << 16) | 0);
  EXPECT_EQ(second, kGraphHandleKind | (((check + 1) % 2048) << 16) | 1);
  GraphRecord* record = FindGraphRecord(second);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->handle, second);
  EXPECT_EQ(record->movie, -1);
  EXPECT_EQ(record->image, nullptr);
}

TEST(GraphHandles, RefusesEveryHandleThatIsNotALiveGraph) {
  const int freed = AllocGraphHandle();
  ASSERT_EQ(FreeGraphHandle(freed), 0);
  const int reused = AllocGraphHandle();  // the freed top slot again, new check value
  const int live = AllocGraphHandle();
  ASSERT_EQ(reused & 0xFFFF, freed & 0xFFFF);
  ASSERT_NE(reused, freed);
  struct Case {
    const char* what;
    int handle;
  };
  const std::vector<Case> cases = {
      {"negative", -1},
      {"another kind", (live & ~0x78000000) | 0x58000000},
      {"slot past the table", kGraphHandleKind | kGraphSlotCount},
      {"empty slot", kGraphHandleKind | (live & 0x07FF0000) | 100},
      {"stale check value", freed},
      {"check value of another live handle", (reused & ~0xFFFF) | (live & 0xFFFF)},
  };
  for (const Case& c : cases) EXPECT_EQ(FindGraphRecord(c.handle), nullptr) << c.what;
  EXPECT_NE(FindGraphRecord(live), nullptr);
  EXPECT_NE(FindGraphRecord(reused), nullptr);
  EXPECT_EQ(FreeGraphHandle(freed), -1);
}

TEST(GraphHandles, CheckValueWrapsAfter2048Allocations) {
  // Each handle, freed at once, leaves slot 0 to the next with the next
  // check value: the highest, 2047, is followed by 0, and the 2049th
  // handle is the first again.
  std::vector<int> handles;
  for (int n = 0; n <= 2048; ++n) {
    handles.push_back(AllocGraphHandle());
    ASSERT_EQ(FreeGraphHandle(handles.back()), 0);
  }
  const auto highest = std::find(handles.begin(), handles.end(), kGraphHandleKind | (2047 << 16));
  ASSERT_NE(highest, handles.end());
  EXPECT_EQ(highest[1], kGraphHandleKind);
  EXPECT_EQ(handles[2048], handles[0]);
  EXPECT_EQ(FindGraphRecord(handles[2047]), nullptr);
}

class GraphHandleLimitTest : public wqtest::GraphicsTest {};

// Exits 3 when the last slot is not given, 4 when one more does not end the
// program.
WQ_CHILD_PROCESS(GraphTableOverflow) {
  wqtest::StartLikeTheTest();
  StartLibrary();
  int handle = -1;
  for (int n = 0; n < kGraphSlotCount; ++n) handle = AllocGraphHandle();
  if ((handle & 0xFFFF) != kGraphSlotCount - 1 || FindGraphRecord(handle) == nullptr) return 3;
  AllocGraphHandle();
  return 4;
}

TEST_F(GraphHandleLimitTest, LastSlotIsGivenAndOneMoreEndsTheProgram) {
  EXPECT_EQ(RunLibraryChild("GraphTableOverflow"), 255);
  EXPECT_NE(ReadLog().find("グラフィックの数が許容量を越えました終了します"), std::string::npos);
}

}  // namespace
