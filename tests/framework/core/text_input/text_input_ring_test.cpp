// The input-character ring and the edit-key table.
#include <gtest/gtest.h>

#include "core/text_input/text_input.h"

namespace {

// The 700 pushes and takes leave both indexes at 700, so the 1024 pushes that follow run past the
// end of the storage and wrap. The 1025th push is refused with -1, and once all are taken one push
// fits again.
TEST(TextInputRingTest, HoldsAtMost1024BytesAndKeepsTheirOrderAcrossTheWrap) {
  InitTextInput();
  unsigned char out[2];
  // Move the indexes so that the full ring wraps around its end.
  for (int i = 0; i < 700; ++i) PushInputChar('x');
  while (TakeInputChar(out, 1) != 0) {
  }
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(PushInputChar(static_cast<unsigned char>('0' + i % 10)), 0) << i;
  EXPECT_EQ(PushInputChar('!'), -1);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(TakeInputChar(out, 1), 1);
    ASSERT_EQ(out[0], '0' + i % 10) << i;
  }
  EXPECT_EQ(TakeInputChar(out, 1), 0);
  EXPECT_EQ(PushInputChar('!'), 0);
}

// From a fresh start the write index reaches the end while read is still at 0. The ring must count
// that as full, not empty.
TEST(TextInputRingTest, FullWhenReadIsAtTheStartAndWriteAtTheEnd) {
  InitTextInput();
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(PushInputChar('a'), 0);
  EXPECT_EQ(PushInputChar('a'), -1);
}

TEST(TextInputRingTest, ALeadByteWaitsForItsSecondByte) {
  InitTextInput();
  unsigned char out[2] = {0, 0};
  ASSERT_EQ(PushInputChar(0x82), 0);
  // A lone lead byte is not a character yet. TakeInputChar returns 0 and keeps the byte until its
  // second byte arrives.
  EXPECT_EQ(TakeInputChar(out, 1), 0);
  ASSERT_EQ(PushInputChar(0xA0), 0);
  // Peeking leaves it in the ring.
  EXPECT_EQ(TakeInputChar(out, 0), 2);
  // The return value is the byte count, 2 here. A second argument of 1 removes the pair, so the
  // next take finds the ring empty.
  EXPECT_EQ(TakeInputChar(out, 1), 2);
  EXPECT_EQ(out[0], 0x82);
  EXPECT_EQ(out[1], 0xA0);
  EXPECT_EQ(TakeInputChar(out, 1), 0);
}

TEST(TextInputRingTest, EditKeysTable) {
  const struct {
    WPARAM virtualKey;
    int code;
  } cases[] = {
      {VK_DELETE, 0x10}, {VK_LEFT, 0x1D},  {VK_RIGHT, 0x1C}, {VK_UP, 0x1E}, {VK_DOWN, 0x1F}, {VK_HOME, 0x1A},
      {VK_END, 0x19},    {VK_PRIOR, 0x17}, {VK_NEXT, 0x15},  {'A', 0},      {VK_RETURN, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.virtualKey);
    // Keys outside the table, such as 'A' and VK_RETURN, map to 0. Each nonzero code is also one
    // that IsEditControlChar accepts.
    EXPECT_EQ(FindEditKeyChar(test.virtualKey), test.code);
    if (test.code != 0) {
      EXPECT_EQ(IsEditControlChar(static_cast<unsigned char>(test.code)), 1);
    }
  }
  EXPECT_EQ(IsEditControlChar('a'), 0);
  // Neither 'a' nor 0x08 is an edit code.
  EXPECT_EQ(IsEditControlChar(0x08), 0);
}

}  // namespace
