/*
 * Checks the process heap, movable and fixed global blocks, and reserved and committed virtual
 * memory. Each test allocates, fills a block with a known byte, resizes, relocks or recommits it,
 * and then checks both sizes and contents with AllBytesAre. Failure paths are tested too:
 * impossible sizes, bad handles and bad release arguments must fail without disturbing blocks that
 * already exist. Every block a test takes is freed before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/windows.h"

namespace {

// Returns true for size 0, since the loop never runs, and false at the first byte that differs
// from value.
bool AllBytesAre(const void* memory, SIZE_T size, BYTE value) {
  const auto* bytes = static_cast<const BYTE*>(memory);
  for (SIZE_T i = 0; i < size; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

TEST(HeapTest, ReAllocWithZeroMemoryZeroFillsOnlyTheGrowth) {
  HANDLE heap = GetProcessHeap();
  auto* block = static_cast<BYTE*>(HeapAlloc(heap, 0, 10));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 10);
  EXPECT_EQ(HeapSize(heap, 0, block), 10u);

  // Large enough that the block moves; the old bytes must travel along.
  block = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 100000));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 100000u);
  EXPECT_TRUE(AllBytesAre(block, 10, 0xAB));
  // Only the bytes past the old size are zeroed; the first 10 keep their 0xAB.
  EXPECT_TRUE(AllBytesAre(block + 10, 100000 - 10, 0));

  // Shrinking to 4 keeps the first four pattern bytes and leaves nothing for HEAP_ZERO_MEMORY to
  // zero.
  block = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 4));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 4u);
  EXPECT_TRUE(AllBytesAre(block, 4, 0xAB));
  EXPECT_TRUE(HeapFree(heap, 0, block));
}

TEST(HeapTest, ZeroMemoryAllocationAndNullFree) {
  HANDLE heap = GetProcessHeap();
  // Each size first as a dirty block freed, so that the zeroed one may well
  // be the same memory handed out again.
  for (SIZE_T size : {SIZE_T{24}, SIZE_T{4096}, SIZE_T{1} << 20}) {
    SCOPED_TRACE(size);
    void* dirty = HeapAlloc(heap, 0, size);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, size);
    EXPECT_TRUE(HeapFree(heap, 0, dirty));
    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, size);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllBytesAre(block, size, 0));
    EXPECT_TRUE(HeapFree(heap, 0, block));
  }
  // Freeing null succeeds. A zero-byte allocation still returns a distinct non-null block whose
  // size is 0.
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  void* empty = HeapAlloc(heap, 0, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, empty), 0u);
  HeapFree(heap, 0, empty);
}

TEST(HeapTest, ImpossibleSizesFailAndLeaveTheOldBlockValid) {
  HANDLE heap = GetProcessHeap();
  // SIZE_MAX cannot be satisfied and must set ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(HeapAlloc(heap, 0, SIZE_MAX), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(HeapAlloc(heap, 0, SIZE_MAX - 8), nullptr) << "header arithmetic must not wrap";

  auto* block = static_cast<BYTE*>(HeapAlloc(heap, 0, 8));
  std::memset(block, 0x5A, 8);
  // The result is not stored into block because a failed resize returns null. The old block must
  // keep its 8 bytes and their 0x5A fill.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, SIZE_MAX - 4), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 8u);
  EXPECT_TRUE(AllBytesAre(block, 8, 0x5A));
  HeapFree(heap, 0, block);

  // A value that is not a heap handle must be refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(HeapAlloc(reinterpret_cast<HANDLE>(0x1234), 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(GlobalMemoryTest, MoveableBlockRoundTrip) {
  // GHND asks for a movable, zero-filled block, so the handle and the locked address differ.
  HGLOBAL handle = GlobalAlloc(GHND, 64);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalSize(handle), 64u);

  auto* data = static_cast<char*>(GlobalLock(handle));
  ASSERT_NE(data, nullptr);
  EXPECT_NE(static_cast<void*>(data), handle);
  EXPECT_TRUE(AllBytesAre(data, 64, 0)) << "GMEM_ZEROINIT";
  std::strcpy(data, "clipboard text");
  // Two locks need two unlocks. The first returns TRUE; the second returns FALSE with
  // ERROR_SUCCESS, meaning the count reached zero rather than that something failed.
  EXPECT_EQ(GlobalLock(handle), data) << "a second lock sees the same bytes";
  EXPECT_TRUE(GlobalUnlock(handle)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(handle));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  EXPECT_STREQ(static_cast<char*>(GlobalLock(handle)), "clipboard text");
  GlobalUnlock(handle);
  EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemoryTest, FixedBlockIsItsOwnAddress) {
  // GPTR asks for a fixed, zero-filled block, whose handle is its address.
  HGLOBAL handle = GlobalAlloc(GPTR, 16);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalLock(handle), handle);
  EXPECT_EQ(GlobalSize(handle), 16u);
  EXPECT_TRUE(AllBytesAre(handle, 16, 0));
  EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(VirtualMemoryTest, ReserveCommitDecommitRelease) {
  constexpr SIZE_T kSize = 1 << 20;
  auto* committed = static_cast<BYTE*>(VirtualAlloc(nullptr, kSize, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(committed, nullptr);
  EXPECT_TRUE(AllBytesAre(committed, kSize, 0));
  committed[kSize - 1] = 1;
  EXPECT_TRUE(VirtualFree(committed, 0, MEM_RELEASE));

  auto* reserved = static_cast<BYTE*>(VirtualAlloc(nullptr, kSize, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(reserved, nullptr);
  // Committing 100 bytes inside the reservation returns exactly the requested address.
  BYTE* page = static_cast<BYTE*>(VirtualAlloc(reserved + 8192, 100, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_EQ(page, reserved + 8192);
  page[99] = 7;
  // Decommitting discards the contents, so the 7 written before reads back as 0 after
  // recommitting.
  ASSERT_TRUE(VirtualFree(page, 100, MEM_DECOMMIT));
  ASSERT_EQ(VirtualAlloc(page, 100, MEM_COMMIT, PAGE_READWRITE), page);
  EXPECT_EQ(page[99], 0) << "recommitted pages read as zero";

  EXPECT_EQ(VirtualAlloc(reserved + kSize, 10, MEM_COMMIT, PAGE_READWRITE), nullptr) << "outside the reservation";
  EXPECT_EQ(VirtualAlloc(reinterpret_cast<LPVOID>(UINTPTR_MAX - 10), 100, MEM_COMMIT, PAGE_READWRITE), nullptr)
      << "a range past the end of the address space";
  EXPECT_FALSE(VirtualFree(reserved + 8192, 0, MEM_RELEASE)) << "not a reservation's base";
  // MEM_RELEASE needs the reservation's base address and size 0; the correct call succeeds once
  // and fails when repeated.
  EXPECT_FALSE(VirtualFree(reserved, kSize, MEM_RELEASE)) << "release takes size 0";
  EXPECT_TRUE(VirtualFree(reserved, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(reserved, 0, MEM_RELEASE)) << "released twice";
}

}  // namespace
