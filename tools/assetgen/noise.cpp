// Seeded generator and value noise.
#include "noise.h"

#include <cmath>

namespace assetgen {

// One SplitMix64 step: the state advances by a fixed odd constant, then two xor-shift-multiply
// rounds and a final xor-shift scramble the result.
std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 24 bits divided by 2^24. Any 24-bit integer is exact in a float, so the result stays
// below 1.
float Random::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

float Random::Range(float low, float high) { return low + (high - low) * Uniform(); }

// This uses a plain modulo, so count must be positive.
int Random::Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }

namespace {

float Lattice(int x, int y, std::uint32_t seed, int periodX, int periodY) {
  // Negative coordinates wrap into 0 .. period - 1. For example, x = -1 with period 5 gives (-1 %
  // 5 + 5) % 5 = 4.
  if (periodX > 0) x = ((x % periodX) + periodX) % periodX;
  if (periodY > 0) y = ((y % periodY) + periodY) % periodY;
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits are divided by 0xFFFFFF, so lattice values cover 0 to 1, both ends included.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// 3t² - 2t³ has zero slope at 0 and 1, so the noise has no creases at cell edges.
float Fade(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float ValueNoise(float x, float y, std::uint32_t seed, int periodX, int periodY) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  // The fractional positions are faded before interpolating. At integer points, tx = ty = 0 and
  // the result equals the lattice value.
  const float tx = Fade(x - fx), ty = Fade(y - fy);
  const float top = Lattice(ix, iy, seed, periodX, periodY) +
                    (Lattice(ix + 1, iy, seed, periodX, periodY) - Lattice(ix, iy, seed, periodX, periodY)) * tx;
  const float bottom =
      Lattice(ix, iy + 1, seed, periodX, periodY) +
      (Lattice(ix + 1, iy + 1, seed, periodX, periodY) - Lattice(ix, iy + 1, seed, periodX, periodY)) * tx;
  return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, std::uint32_t seed, int octaves, int periodX, int periodY) {
  // The weights run 0.5, 0.25, and so on. Dividing by their total keeps the result within 0..1;
  // with 5 octaves the total is 0.96875.
  float sum = 0, weight = 0.5f, total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    // Each octave's seed is offset by 7919 times its index, so the octaves are uncorrelated.
    sum += ValueNoise(x, y, seed + octave * 7919u, periodX, periodY) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    // A period of 0 stays 0 when doubled, so an axis with no repetition never starts repeating.
    periodX *= 2;
    periodY *= 2;
    weight *= 0.5f;
  }
  return sum / total;
}

}  // namespace assetgen
