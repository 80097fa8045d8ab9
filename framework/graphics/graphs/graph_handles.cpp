// The graph handle table: 32,768 slots of records reached through handles
// of kind 0x08000000 with an 11-bit check value.
#include "core/base/fatal_exit.h"
#include "core/base/handle_slots.h"
#include "core/base/tracked_allocator.h"
#include "graphics/graph_record.h"

namespace {

// live counts the records in use. nextCheck is the check value the next record gets.
struct GraphHandleTable {
  GraphRecord* slots[kGraphSlotCount];
  int live;
  int end;  // one past the highest slot used
  std::uint32_t nextCheck;
};

GraphHandleTable g_graphs{};

int FreeSlot() {
  // Slots at or past end have never been used since end last rose, so the slot at end is taken
  // without a scan. Once end reaches the table size, the first null slot is searched for.
  if (g_graphs.end < kGraphSlotCount) return g_graphs.end;
  for (int slot = 0; slot < kGraphSlotCount; ++slot) {
    if (g_graphs.slots[slot] == nullptr) return slot;
  }
  return -1;
}

}  // namespace

int AllocGraphHandle() {
  // A full table (live equal to kGraphSlotCount) skips the search and ends the program.
  const int slot = g_graphs.live < kGraphSlotCount ? FreeSlot() : -1;
  if (slot < 0) TerminateAndExit("グラフィックの数が許容量を越えました終了します");
  auto* record = static_cast<GraphRecord*>(TrackedAllocZero(sizeof(GraphRecord), __FILE__, __LINE__));
  if (record == nullptr) TerminateAndExit("メモリの確保に失敗しました");
  record->check = g_graphs.nextCheck;
  // Each new record's check value is one more than the last, wrapping to 0 at kHandleCheckLimit. A
  // handle from before a slot's reuse then carries a different check value.
  g_graphs.nextCheck = (g_graphs.nextCheck + 1) % kHandleCheckLimit;
  record->handle = MakeSlotHandle(kGraphHandleKind, record->check, slot);
  record->movie = -1;
  g_graphs.slots[slot] = record;
  ++g_graphs.live;
  if (slot == g_graphs.end) ++g_graphs.end;
  return record->handle;
}

GraphRecord* FindGraphRecord(int handle) {
  return FindSlotRecord(g_graphs.slots, kGraphSlotCount, kGraphHandleKind, handle);
}

int FreeGraphHandle(int handle) {
  if (FindGraphRecord(handle) == nullptr) return -1;
  // FindGraphRecord has already checked the handle, so its index bits name a live slot.
  const int slot = handle & kHandleIndexMask;
  TrackedFree(g_graphs.slots[slot]);
  g_graphs.slots[slot] = nullptr;
  --g_graphs.live;
  LowerSlotHint(g_graphs.slots, slot, &g_graphs.end);
  return 0;
}

int GraphSlotEnd() { return g_graphs.end; }

int GraphHandleCount() { return g_graphs.live; }

// Indexes outside 0 to end-1 give null, as do empty slots.
GraphRecord* GraphRecordAt(int slot) { return slot >= 0 && slot < g_graphs.end ? g_graphs.slots[slot] : nullptr; }
