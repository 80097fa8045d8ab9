/*
 * Tests reading, peeking, growth, wrapping writes and offset folding of the byte ring, and that
 * freeing returns its storage. The fixture builds a wrapped ring by setting the fields directly.
 * TearDown frees the ring and expects no tracked blocks to remain, which also catches storage left
 * behind by growth.
 */
#include "core/base/ring_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/tracked_allocator.h"

namespace {

// A ring of capacity 8 holding "WXYZ" from offset 6, so the bytes wrap:
// W X at 6 and 7, Y Z at 0 and 1.
class WrappedRingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The storage comes from TrackedAlloc so that RingBufferFree and the block count in TearDown
    // both see it.
    ring_.data = static_cast<unsigned char*>(TrackedAlloc(8, "", 0));
    std::memcpy(ring_.data, "YZ....WX", 8);
    ring_.capacity = 8;
    ring_.readOffset = 6;
    ring_.writeOffset = 2;
    ring_.held = 4;
  }
  void TearDown() override {
    RingBufferFree(&ring_);
    EXPECT_EQ(GetTrackedBlockCount(), 0);
  }

  std::string ReadAll() {
    std::string bytes(static_cast<std::size_t>(ring_.held), '\0');
    EXPECT_EQ(RingBufferRead(&ring_, bytes.data(), ring_.held, 0), 0);
    return bytes;
  }

  RingBuffer ring_{};
};

TEST_F(WrappedRingTest, ReadJoinsTheEndAndTheStart) {
  char out[5] = {};
  // A last argument of 1 peeks: the bytes are copied out, but the read offset and the held count
  // stay as they were.
  EXPECT_EQ(RingBufferRead(&ring_, out, 4, 1), 0);
  EXPECT_STREQ(out, "WXYZ");
  EXPECT_EQ(ring_.readOffset, 6u);
  EXPECT_EQ(ring_.held, 4);

  std::memset(out, 0, sizeof(out));
  EXPECT_EQ(RingBufferRead(&ring_, out, 3, 0), 0);
  EXPECT_STREQ(out, "WXY");
  // The real read advances 6 + 3 = 9, which folds to offset 1 and leaves one byte held.
  EXPECT_EQ(ring_.readOffset, 1u);
  EXPECT_EQ(ring_.held, 1);
}

TEST_F(WrappedRingTest, ReadingMoreThanHeldChangesNothing) {
  char out[8] = {'q'};
  // Asking for five bytes when four are held fails with -1, and nothing is copied or moved; a
  // negative count fails the same way.
  EXPECT_EQ(RingBufferRead(&ring_, out, 5, 0), -1);
  EXPECT_EQ(out[0], 'q');
  EXPECT_EQ(ring_.readOffset, 6u);
  EXPECT_EQ(ring_.held, 4);
  EXPECT_EQ(RingBufferRead(&ring_, out, -1, 0), -1);
}

TEST_F(WrappedRingTest, GrowingKeepsTheByteOrder) {
  ASSERT_EQ(RingBufferReserve(&ring_, 10), 0);
  // Growth sizes the ring as held * 3 / 2 plus the request plus 1000, here 4 * 3 / 2 + 10 + 1000 =
  // 1016, and lays the held bytes out again from offset 0.
  EXPECT_EQ(ring_.capacity, 4 * 3 / 2 + 10 + 1000);
  EXPECT_EQ(ring_.readOffset, 0u);
  EXPECT_EQ(ring_.writeOffset, 4u);
  EXPECT_EQ(ReadAll(), "WXYZ");
}

TEST_F(WrappedRingTest, WritingWrapsAtTheCapacity) {
  ASSERT_EQ(RingBufferWrite(&ring_, "abcd", 4), 0);  // exactly fills offsets 2..5
  EXPECT_EQ(ring_.capacity, 8);
  // A write that exactly fills the free space does not grow the ring; held becomes 8.
  EXPECT_EQ(ring_.writeOffset, 6u);
  EXPECT_EQ(ReadAll(), "WXYZabcd");
}

TEST_F(WrappedRingTest, OffsetsAtTheCapacityFoldToZero) {
  char out[3] = {};
  ASSERT_EQ(RingBufferRead(&ring_, out, 2, 0), 0);
  ring_.readOffset = 8;  // as a writer that stopped exactly at the end leaves it
  WrapRingBufferOffsets(&ring_);
  EXPECT_EQ(ring_.readOffset, 0u);
  EXPECT_EQ(ReadAll(), "YZ");
}

TEST(RingBufferTest, FirstReserveAllocatesTheGrowthMargin) {
  RingBuffer ring{};
  ASSERT_EQ(RingBufferReserve(&ring, 10), 0);
  // From empty the same rule gives 0 + 10 + 1000 = 1010, and a later request for 1010 is already
  // met.
  EXPECT_EQ(ring.capacity, 1010);
  EXPECT_EQ(GetTrackedByteTotal(), 1010);
  EXPECT_EQ(RingBufferReserve(&ring, 1010), 0);
  EXPECT_EQ(ring.capacity, 1010) << "enough room already";
  RingBufferFree(&ring);
  EXPECT_EQ(ring.data, nullptr);
  EXPECT_EQ(ring.capacity, 0);
  EXPECT_EQ(GetTrackedBlockCount(), 0);
}

TEST(RingBufferTest, StreamsManyWritesAndReadsInOrder) {
  RingBuffer ring{};
  std::string written;
  std::string read;
  for (int i = 0; i < 500; ++i) {
    const std::string chunk(static_cast<std::size_t>(i % 37 + 1), static_cast<char>('a' + i % 26));
    ASSERT_EQ(RingBufferWrite(&ring, chunk.data(), static_cast<int>(chunk.size())), 0);
    written += chunk;
    if (i % 3 == 0) {
      // Every third write reads back half of what is held, so the offsets wrap and growth happens
      // while bytes are still held.
      std::string piece(static_cast<std::size_t>(ring.held / 2), '\0');
      ASSERT_EQ(RingBufferRead(&ring, piece.data(), static_cast<int>(piece.size()), 0), 0);
      read += piece;
    }
  }
  std::string rest(static_cast<std::size_t>(ring.held), '\0');
  ASSERT_EQ(RingBufferRead(&ring, rest.data(), ring.held, 0), 0);
  read += rest;
  EXPECT_EQ(read, written);
  RingBufferFree(&ring);
}

TEST(RingBufferTest, ImpossibleGrowthEmptiesTheRing) {
  RingBuffer ring{};
  ASSERT_EQ(RingBufferWrite(&ring, "abc", 3), 0);
  // A growth too large to allocate fails with -1 and frees the ring, which drops the three bytes
  // it held.
  EXPECT_EQ(RingBufferReserve(&ring, 0x7FFFFFFF), -1);
  EXPECT_EQ(ring.data, nullptr);
  EXPECT_EQ(ring.held, 0);
  EXPECT_EQ(ring.capacity, 0);
  EXPECT_EQ(GetTrackedBlockCount(), 0);
}

}  // namespace
