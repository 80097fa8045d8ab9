// The frame comparison of the two renderers.
#include "support/framework/renderer_comparison.h"

#include <algorithm>
#include <cstdlib>

namespace wqtest {

namespace {

std::uint32_t PixelAt(const std::vector<std::uint32_t>& frame, int width, int x, int y) {
  return frame[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8)
    largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return largest;
}

}  // namespace

FrameDifference CompareFrames(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width,
                              const RECT& area, int tolerance) {
  FrameDifference difference;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const int distance = ChannelDistance(PixelAt(a, width, x, y), PixelAt(b, width, x, y));
      difference.largest = std::max(difference.largest, distance);
      difference.differing += distance > tolerance ? 1 : 0;
    }
  return difference;
}

int CountDrawnPixels(const std::vector<std::uint32_t>& frame, int width, const RECT& area, std::uint32_t background) {
  int drawn = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) drawn += PixelAt(frame, width, x, y) != background ? 1 : 0;
  return drawn;
}

}  // namespace wqtest
