/*
 * Checks wqa::PackArchiveData against UnpackArchiveData: each kind of input must unpack to the
 * same bytes, and its packed size must stay under a bound set per case. A second test checks that
 * the byte stored at offset 8 of the packed output is the one that occurs least often in the
 * input. Bytes and Unpacked adapt strings and buffers for both tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/wqa_format.h"
#include "lz_compressor.h"
#include "support/wqa_archive_builder.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Sizes the buffer to exactly the expected length, so a short unpack fails the size check. Both
// checks are non-fatal, so the buffer is still returned and the caller's comparison shows which
// bytes differ.
std::vector<std::uint8_t> Unpacked(const std::vector<std::uint8_t>& packed, DWORD capacity) {
  std::vector<std::uint8_t> out(capacity);
  DWORD size = 0;
  EXPECT_EQ(UnpackArchiveData(packed.data(), static_cast<DWORD>(packed.size()), out.data(), capacity, &size), 0);
  EXPECT_EQ(size, capacity);
  return out;
}

struct DataCase {
  const char* what;
  std::string data;
  // The bound is applied to the bytes after WQA_PACKED_HEADER_SIZE, with one byte of slack. Empty
  // input allows 0 * 10 + 1, so the payload must be empty; one byte allows fewer than 11.
  double mostRatio;  // packed size / size must stay below this
};

TEST(LzCompressorTest, RoundTripsThroughTheUnpacker) {
  std::string counting;
  // "0,1,2,...,2999,", text made of repeated digit patterns.
  for (int i = 0; i < 3000; ++i) counting += std::to_string(i) + ",";
  std::string everyByte;
  // 64 rounds of 0..255, 16384 bytes in all, so every value occurs 64 times, the escape included,
  // and the packer has to code the escape where it appears as data.
  for (int round = 0; round < 64; ++round) {
    for (int value = 0; value < 256; ++value) everyByte += static_cast<char>(value);
  }
  const DataCase cases[] = {
      {"empty", "", 10.0},
      {"one byte", "x", 10.0},
      {"random", wqtest::RandomBytes(50000, 3), 1.01},
      {"one long run", std::string(100000, 'r'), 0.01},
      {"a run longer than the longest match", std::string(8195 * 3 + 17, '\0'), 0.01},
      {"short period, matches longer than their distance", std::string(5000, 'a') + "bcbcbcbcbcbcbcbcbcbc", 0.02},
      {"counting text", counting, 0.9},
      {"every byte value, escape included", everyByte, 0.1},
      {"far repeat needing three distance bytes",
       wqtest::RandomBytes(70000, 4) + wqtest::RandomBytes(70000, 9).substr(0, 1000) + wqtest::RandomBytes(70000, 4),
       0.55},
  };
  for (const DataCase& c : cases) {
    const std::vector<std::uint8_t> data = Bytes(c.data);
    const std::vector<std::uint8_t> packed = wqa::PackArchiveData(data);
    EXPECT_EQ(Unpacked(packed, static_cast<DWORD>(data.size())), data) << c.what;
    EXPECT_LT(static_cast<double>(packed.size() - WQA_PACKED_HEADER_SIZE), c.mostRatio * data.size() + 1) << c.what;
  }
}

// After 1000 'a', every other value occurs three times while 0x42 never occurs, so 0x42 is the
// only byte the packer may pick.
TEST(LzCompressorTest, TheEscapeIsTheRarestByte) {
  std::string data(1000, 'a');
  for (int value = 0; value < 256; ++value) {
    if (value != 0x42) data += std::string(3, static_cast<char>(value));
  }
  const std::vector<std::uint8_t> packed = wqa::PackArchiveData(Bytes(data));
  EXPECT_EQ(packed[8], 0x42);
}

}  // namespace
