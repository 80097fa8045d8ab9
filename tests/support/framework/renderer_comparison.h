// Comparing the frames one scene gives on the two renderers, the device's
// and the software screen's, pixel by pixel inside a rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows.h"

namespace wqtest {

struct FrameDifference {
  int differing = 0;  // pixels with a channel more than the tolerance apart
  int largest = 0;    // the largest channel difference seen
};

// Two frames of 0x00RRGGBB pixels, `width` to a row, inside `area` (right
// and bottom exclusive).
FrameDifference CompareFrames(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width,
                              const RECT& area, int tolerance);

// The pixels of `area` that are not `background`: what a scene drew there.
int CountDrawnPixels(const std::vector<std::uint32_t>& frame, int width, const RECT& area, std::uint32_t background);

}  // namespace wqtest
