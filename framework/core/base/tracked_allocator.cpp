// The tracked allocator: block headers, the live list, checks and the leak dump.
#include "core/base/tracked_allocator.h"

#include <cstring>

#include "core/base/log_file.h"
#include "core/base/string_utils.h"
#include "platform/windows.h"

static_assert(sizeof(TrackedBlockHeader) % 16 == 0, "the data behind the header must stay 16-byte aligned");
// RefreshCheck and IsIntact copy and compare the first sizeof(check) bytes, and this assertion
// makes those bytes all the fields in front of check.
static_assert(offsetof(TrackedBlockHeader, check) == sizeof(TrackedBlockHeader::check),
              "the check copy covers exactly the fields before it");

namespace {

constexpr std::size_t kHeaderSize = sizeof(TrackedBlockHeader);
// One byte is kept for the terminator. Longer paths keep their last kNameChars characters.
constexpr std::size_t kNameChars = sizeof(TrackedBlockHeader::name) - 1;
// The header records sizes as u32; anything larger is refused.
constexpr std::size_t kMaxBlockSize = 0xFFFFFFFFu;
// At most this many data bytes are printed per block, both as text and in hex.
constexpr int kDumpedDataBytes = 16;

// Shared by all threads under lock. The list runs from newest back through older links to anchor,
// which is never a real block.
struct AllocatorState {
  CRITICAL_SECTION lock;
  // A dummy oldest element, so the first block has an older neighbour to link to, and unlinking
  // never has to test for an empty list.
  TrackedBlockHeader anchor{};
  TrackedBlockHeader* newest = nullptr;
  std::int64_t byteTotal = 0;
  int blockCount = 0;
  // Wraps after 65535, so ids are unique only among 65536 consecutive allocations and
  // reallocations.
  std::uint16_t nextId = 0;
  int traceAll = 0;
  // Negative traces every size. Otherwise only blocks of exactly this many bytes are traced, which
  // with the default 0 means zero-byte blocks.
  int traceSize = 0;
  int logTotals = 0;
  int checkAll = 0;

  AllocatorState() { InitializeCriticalSection(&lock); }
};

// Created on first use by whichever thread comes first; the initialisation
// of a function-local static is itself thread-safe.
AllocatorState& State() {
  static AllocatorState state;
  return state;
}

class AllocatorLock {
 public:
  // A critical section may be re-entered by the thread that holds it. The allocation paths need
  // this: AllocateTracked holds the lock while CheckAllocation, DumpAllocations and
  // LogAllocationTotals take it again.
  explicit AllocatorLock(AllocatorState& state = State()) : state_(state) { EnterCriticalSection(&state_.lock); }
  ~AllocatorLock() { LeaveCriticalSection(&state_.lock); }
  AllocatorLock(const AllocatorLock&) = delete;
  AllocatorLock& operator=(const AllocatorLock&) = delete;

 private:
  AllocatorState& state_;
};

// Inverse of DataOf, valid only for pointers this allocator handed out.
TrackedBlockHeader* HeaderOf(void* data) {
  return reinterpret_cast<TrackedBlockHeader*>(static_cast<unsigned char*>(data) - kHeaderSize);
}

void* DataOf(TrackedBlockHeader* header) { return reinterpret_cast<unsigned char*>(header) + kHeaderSize; }

const unsigned char* DataOf(const TrackedBlockHeader* header) {
  return reinterpret_cast<const unsigned char*>(header) + kHeaderSize;
}

// Must follow every change to a header's fields in front of check, or the next CheckAllocation
// reports the block as damaged. Null is accepted for a missing newer neighbour.
void RefreshCheck(TrackedBlockHeader* header) {
  if (header != nullptr) std::memcpy(header->check, header, sizeof(header->check));
}

bool IsIntact(const TrackedBlockHeader* header) {
  return std::memcmp(header->check, header, sizeof(header->check)) == 0;
}

// Keeps the tail of the path: with room for 4 characters, "src/abc.cpp" is stored as ".cpp". Lines
// above 65535 wrap to 16 bits, and every call, reallocation included, takes a new id.
void SetOrigin(AllocatorState& state, TrackedBlockHeader* header, const char* file, int line) {
  std::memset(header->name, 0, sizeof(header->name));
  if (file != nullptr) {
    const std::size_t length = std::strlen(file);
    const std::size_t kept = length > kNameChars ? kNameChars : length;
    std::memcpy(header->name, file + (length - kept), kept);
  }
  header->line = static_cast<std::uint16_t>(line);
  header->id = state.nextId++;
}

bool IsTraced(const AllocatorState& state, std::size_t size) {
  return state.traceAll == 1 || state.traceSize < 0 || static_cast<std::size_t>(state.traceSize) == size;
}

// Trace, totals and check after an operation, as the switches ask.
void ReportOperation(AllocatorState& state, const char* label, const TrackedBlockHeader* header, bool checkNow) {
  if (IsTraced(state, header->size)) {
    LogWrite(label);
    LogAllocationBlock(header);
  }
  if (state.logTotals) LogAllocationTotals();
  if (checkNow && state.checkAll) CheckAllocation();
}

// HEAP_ZERO_MEMORY in `heapFlags` has the heap hand out zeroed memory, which
// for a large block means fresh pages instead of a pass writing zeros.
void* AllocateTracked(std::size_t size, DWORD heapFlags, const char* file, int line) {
  AllocatorState& state = State();
  AllocatorLock lock(state);
  // Sizes beyond u32 are refused before the heap is asked.
  auto* header = size <= kMaxBlockSize
                     ? static_cast<TrackedBlockHeader*>(HeapAlloc(GetProcessHeap(), heapFlags, size + kHeaderSize))
                     : nullptr;
  // On failure the live blocks and totals are logged and the list is checked before null is
  // returned.
  if (header == nullptr) {
    DumpAllocations();
    CheckAllocation();
    return nullptr;
  }
  header->size = static_cast<std::uint32_t>(size);
  SetOrigin(state, header, file, line);

  // The new block goes after the newest one, or after the anchor when the list is empty.
  TrackedBlockHeader* older = state.newest != nullptr ? state.newest : &state.anchor;
  older->newer = header;
  header->older = older;
  header->newer = nullptr;
  state.newest = header;
  RefreshCheck(header);
  // The older neighbour's newer link changed, so its check copy is renewed too, the anchor's
  // included.
  RefreshCheck(older);

  state.byteTotal += static_cast<std::int64_t>(size);
  state.blockCount += 1;
  ReportOperation(state, "mem alloc  ", header, true);
  return DataOf(header);
}

}  // namespace

void* TrackedAlloc(std::size_t size, const char* file, int line) { return AllocateTracked(size, 0, file, line); }

void* TrackedAllocZero(std::size_t size, const char* file, int line) {
  return AllocateTracked(size, HEAP_ZERO_MEMORY, file, line);
}

void TrackedFree(void* data) {
  if (data == nullptr) return;
  AllocatorState& state = State();
  AllocatorLock lock(state);
  TrackedBlockHeader* header = HeaderOf(data);
  // The totals fall before the check, and the check runs while the block is still linked.
  state.byteTotal -= header->size;
  state.blockCount -= 1;
  if (state.checkAll) CheckAllocation();

  TrackedBlockHeader* older = header->older;
  TrackedBlockHeader* newer = header->newer;
  older->newer = newer;
  if (newer != nullptr) newer->older = older;
  // When the freed block was newest, its older neighbour becomes newest. That may be the anchor,
  // where the walks stop.
  if (state.newest == header) state.newest = older;
  RefreshCheck(older);
  RefreshCheck(newer);

  // Reported before HeapFree, while the header can still be read.
  ReportOperation(state, "mem free  ", header, false);
  HeapFree(GetProcessHeap(), 0, header);
}

void* TrackedRealloc(void* data, std::size_t size, const char* file, int line) {
  // Null data behaves as TrackedAlloc.
  if (data == nullptr) return TrackedAlloc(size, file, line);
  AllocatorState& state = State();
  AllocatorLock lock(state);
  TrackedBlockHeader* old = HeaderOf(data);
  const std::uint32_t oldSize = old->size;
  // HeapReAlloc may move the block. The header and its own links move with it, and the part past
  // the old size is zeroed.
  auto* header =
      size <= kMaxBlockSize
          ? static_cast<TrackedBlockHeader*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, old, size + kHeaderSize))
          : nullptr;
  // HeapReAlloc leaves the old block in place on failure, so it stays listed and counted, and the
  // caller still owns data.
  if (header == nullptr) {
    DumpAllocations();
    return nullptr;
  }
  header->size = static_cast<std::uint32_t>(size);
  SetOrigin(state, header, file, line);
  // The neighbours still point at the old address, so both are turned to the new one.
  header->older->newer = header;
  if (header->newer != nullptr) header->newer->older = header;
  if (state.newest == old) state.newest = header;
  RefreshCheck(header);
  RefreshCheck(header->older);
  RefreshCheck(header->newer);

  // The block count is unchanged; only the size difference is added. For example, going from 100
  // to 40 bytes takes 60 off the total.
  state.byteTotal += static_cast<std::int64_t>(size) - oldSize;
  ReportOperation(state, "mem realloc  ", header, true);
  return DataOf(header);
}

int CheckAllocation() {
  AllocatorLock lock;
  AllocatorState& state = State();
  // Each header is verified before its older-link is followed, so a damaged
  // link is never walked.
  for (TrackedBlockHeader* header = state.newest; header != nullptr && header != &state.anchor;
       header = header->older) {
    if (!IsIntact(header)) {
      LogWrite("以下のメモリ確保情報が破損しました");
      LogAllocationBlock(header);
      // The first damaged header found, walking from newest back, ends the walk with -1.
      return -1;
    }
  }
  return 0;
}

void DumpAllocations() {
  AllocatorLock lock;
  AllocatorState& state = State();
  LogWrite("\n");
  LogWrite("Alloc memory dump\n");
  for (TrackedBlockHeader* header = state.newest; header != nullptr && header != &state.anchor;
       header = header->older) {
    LogAllocationBlock(header);
  }
  LogAllocationTotals();
  LogWrite("\n");
}

// Copies the totals under the lock and writes the log line after leaving it.
int LogAllocationTotals() {
  std::int64_t total = 0;
  int count = 0;
  {
    AllocatorLock lock;
    total = State().byteTotal;
    count = State().blockCount;
  }
  return LogWriteFormat("\tTotal size:%lld(%.3fkb)  Alloc num:%d", static_cast<long long>(total),
                        static_cast<double>(total) / 1024.0, count);
}

void LogAllocationBlock(const TrackedBlockHeader* header) {
  char line[256];
  // The address column holds 32 bits: the low half of the data address.
  FormatString(line, sizeof(line), "\tsize:%10d(%10.3fkb)  file:%-26s  line:%-5d  ID:%-5d  addr:%08x  data:<",
               static_cast<int>(header->size), static_cast<double>(header->size) / 1024.0, header->name,
               static_cast<int>(header->line), static_cast<int>(header->id),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(DataOf(header))));
  int length = static_cast<int>(std::strlen(line));

  const unsigned char* data = DataOf(header);
  // Blocks shorter than 16 bytes show only their own bytes.
  const int shown = header->size < kDumpedDataBytes ? static_cast<int>(header->size) : kDumpedDataBytes;
  for (int i = 0; i < shown; ++i) {
    // Bytes below 0x20 or above 0x7F print as '.'.
    line[length++] = (data[i] < 0x20 || data[i] > 0x7F) ? '.' : static_cast<char>(data[i]);
  }
  line[length++] = '>';
  line[length++] = ' ';
  line[length++] = '[';
  for (int i = 0; i < shown; ++i) {
    FormatString(line + length, sizeof(line) - static_cast<std::size_t>(length), "%02x ", data[i]);
    // Each byte takes exactly three characters from "%02x ", so 16 bytes add 48. Together with the
    // text part and the fixed columns, this has to fit in the 256 bytes of line.
    length += 3;
  }
  // The closing bracket replaces the last space, or the opening bracket
  // when no byte was shown.
  FormatString(line + length - 1, sizeof(line) - static_cast<std::size_t>(length - 1), "]\n");
  LogWrite(line);
}

std::int64_t GetTrackedByteTotal() {
  AllocatorLock lock;
  return State().byteTotal;
}

int GetTrackedBlockCount() {
  AllocatorLock lock;
  return State().blockCount;
}

// The switches are set before the allocations they concern.
void SetTrackedTraceAll(int on) { State().traceAll = on; }
void SetTrackedTraceSize(int size) { State().traceSize = size; }
void SetTrackedLogTotals(int on) { State().logTotals = on; }
void SetTrackedCheckAll(int on) { State().checkAll = on; }
