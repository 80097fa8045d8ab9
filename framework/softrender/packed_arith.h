// The saturating add and subtract on whole pixels. The lowest bit of every
// channel above the first is masked out of both operands, so that it
// catches the carry (or borrow) of the channel below; that guard bit then
// spreads into a mask that saturates the channel. The guard bits cost the
// upper channels their lowest bit, which the add may OR back in. Written
// over the word type, so that a vector of 32-bit lanes runs the very same
// steps on four pixels at once.
#pragma once

#include <cstdint>

struct PackedLayout {
  std::uint32_t operand;  // the bits that take part
  std::uint32_t guard;    // the lowest bit of each channel above the first
  int shift;              // from a guard bit down to the channel below it
  std::uint32_t lowBits;  // the guarded bits of the pixel itself
};
inline constexpr PackedLayout kPacked32{0x00FEFEFF, 0x01010100, 8, 0x00010100};
inline constexpr PackedLayout kPacked565{0xF7DEF7DF, 0x08210820, 5, 0x0820};

// Four 32-bit words that the operators act on lane by lane.
using Lanes32 = std::uint32_t __attribute__((vector_size(16)));

template <PackedLayout L, bool kLowBits, class Word>
inline Word SaturatingAdd(Word d, Word t) {
  const Word sum = (d & L.operand) + (t & L.operand);
  const Word carry = sum & L.guard;
  Word result = (carry - (carry >> L.shift)) | sum;
  if constexpr (kLowBits) result |= (d | t) & L.lowBits;
  return result;
}

template <PackedLayout L, class Word>
inline Word SaturatingSubtract(Word d, Word t) {
  const Word difference = (d | L.guard) - (t & L.operand);
  const Word borrow = difference & L.guard;
  return difference & (borrow - (borrow >> L.shift));
}
