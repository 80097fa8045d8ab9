#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "core/files/wqa_format.h"

namespace {

using Key = std::array<BYTE, WQA_KEY_SIZE>;

Key Prepared(const char* keyString) {
  Key key;
  MakeArchiveKey(keyString, key.data());
  return key;
}

TEST(ArchiveKeyTest, AShortStringIsRepeatedOverTheTwelvePositions) {
  EXPECT_EQ(Prepared("abc"), Prepared("abcabcabcabc"));
  EXPECT_EQ(Prepared("abcde"), Prepared("abcdeabcdeab"));
  EXPECT_NE(Prepared("abc"), Prepared("abd"));
}

TEST(ArchiveKeyTest, OnlyTheFirstTwelveCharactersCount) {
  EXPECT_EQ(Prepared("0123456789AB"), Prepared("0123456789ABCDEF"));
}

TEST(ArchiveKeyTest, AnEmptyStringIsNoString) {
  EXPECT_EQ(Prepared(""), Prepared(nullptr));
  SetArchiveKey("");
  EXPECT_EQ(GetArchiveKeyString(), nullptr);
  SetArchiveKey("GameKey");
  EXPECT_STREQ(GetArchiveKeyString(), "GameKey");
  SetArchiveKey(nullptr);
  EXPECT_EQ(GetArchiveKeyString(), nullptr);
}

TEST(ArchiveKeyTest, EachPositionHasItsOwnTransform) {
  // Twelve equal raw bytes must not give twelve equal key bytes.
  const Key key = Prepared("aaaaaaaaaaaa");
  EXPECT_NE(std::count(key.begin(), key.end(), key[0]), WQA_KEY_SIZE);
  Key fallback;
  MakeFallbackArchiveKey(fallback.data());
  EXPECT_EQ(std::count(fallback.begin(), fallback.end(), fallback[0]), WQA_KEY_SIZE);
  EXPECT_NE(fallback, Prepared(nullptr));
}

TEST(ArchiveKeyTest, TheKeyingIsStable) {
  // Archives are stored files: these bytes must never change.
  EXPECT_EQ(Prepared("GameKey"), (Key{0x4C, 0xA9, 0xCC, 0xBB, 0x16, 0xDB, 0xE3, 0xFE, 0x04, 0x49, 0x15, 0xF5}));
  EXPECT_EQ(Prepared(nullptr), (Key{0x14, 0xF9, 0xCA, 0x7A, 0x96, 0xDC, 0xC2, 0xF5, 0x54, 0x45, 0xD4, 0x75}));
}

// Keying a buffer in pieces at their file offsets equals keying it whole,
// wherever the pieces start relative to the 12-byte groups; a second pass
// restores the bytes.
TEST(ArchiveKeyTest, KeyingDependsOnlyOnTheFileOffset) {
  const Key key = Prepared("Key!");
  std::vector<BYTE> original(100);
  std::iota(original.begin(), original.end(), BYTE{7});
  std::vector<BYTE> whole = original;
  ApplyArchiveKey(static_cast<DWORD>(whole.size()), whole.data(), 5, key.data());
  for (DWORD split : {0u, 1u, 7u, 11u, 12u, 13u, 50u, 99u}) {
    std::vector<BYTE> pieces = original;
    ApplyArchiveKey(split, pieces.data(), 5, key.data());
    ApplyArchiveKey(100 - split, pieces.data() + split, 5 + split, key.data());
    EXPECT_EQ(pieces, whole) << "split at " << split;
    ApplyArchiveKey(100, pieces.data(), 5, key.data());
    EXPECT_EQ(pieces, original) << "split at " << split;
  }
}

// The keying as the format states it, one byte at a time: byte i of a
// buffer at file offset P is XOR-ed with key[(P + i) mod 12], the sum taken
// without wrapping.
void ReferenceKeying(std::vector<BYTE>& bytes, DWORD position, const Key& key) {
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[(std::uint64_t{position} + i) % WQA_KEY_SIZE];
}

// The wide keying equals the byte-wise rule for every start phase, for
// lengths around its word and group sizes, and for buffers that do not start
// on an aligned address.
TEST(ArchiveKeyTest, WideKeyingEqualsTheByteWiseRule) {
  struct Case {
    DWORD length;
    DWORD position;
    std::size_t misalignment;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 11, 1},
      {7, 5, 3},
      {8, 0, 0},
      {11, 1, 7},
      {12, 12, 0},
      {23, 13, 2},
      {24, 6, 5},
      {47, 3, 1},
      {48, 0, 0},
      {49, 47, 4},
      {95, 9, 6},
      {96, 10, 0},
      {1000, 7, 3},
      {65536, 0, 0},
      {65536 + 13, 4, 1},
      {300, 0xFFFFFFF0u, 2},
      {97, 0xFFFFFFFFu, 5},
  };
  std::mt19937 random(12);
  for (const Case& c : cases) {
    for (const char* keyString : std::array<const char*, 3>{"GameKey", "k", nullptr}) {
      const Key key = Prepared(keyString);
      std::vector<BYTE> storage(c.length + c.misalignment);
      for (BYTE& byte : storage) byte = static_cast<BYTE>(random());
      std::vector<BYTE> expected(storage.begin() + static_cast<std::ptrdiff_t>(c.misalignment), storage.end());
      ReferenceKeying(expected, c.position, key);
      ApplyArchiveKey(c.length, storage.data() + c.misalignment, c.position, key.data());
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), storage.begin() + c.misalignment))
          << "length " << c.length << " at " << c.position << " misaligned by " << c.misalignment;
    }
  }
}

// Random lengths and positions beyond the table's chosen ones.
TEST(ArchiveKeyTest, WideKeyingEqualsTheByteWiseRuleOnRandomBuffers) {
  std::mt19937 random(34);
  const Key key = Prepared("Random");
  for (int round = 0; round < 200; ++round) {
    const DWORD length = random() % 700;
    const DWORD position = static_cast<DWORD>(random());
    std::vector<BYTE> bytes(length);
    for (BYTE& byte : bytes) byte = static_cast<BYTE>(random());
    std::vector<BYTE> expected = bytes;
    ReferenceKeying(expected, position, key);
    ApplyArchiveKey(length, bytes.data(), position, key.data());
    ASSERT_EQ(bytes, expected) << "length " << length << " at " << position;
  }
}

}  // namespace
