// Where a tone begins and ends in captured sound padded with silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace wqtest {

// Frames [first, last) of interleaved 16-bit sound, from the first frame
// whose first channel is louder than `threshold` to the last such frame;
// empty (first == last) when none is.
struct AudibleSpan {
  std::size_t first = 0;
  std::size_t last = 0;
};

inline AudibleSpan FindAudibleSpan(std::span<const std::int16_t> pcm, int channels, int threshold = 500) {
  const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
  const auto loud = [&](std::size_t frame) { return std::abs(pcm[frame * channels]) >= threshold; };
  AudibleSpan span;
  while (span.first < frames && !loud(span.first)) ++span.first;
  span.last = frames;
  while (span.last > span.first && !loud(span.last - 1)) --span.last;
  return span;
}

}  // namespace wqtest
