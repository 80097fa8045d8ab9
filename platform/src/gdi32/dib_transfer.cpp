// Copying DIB blocks onto device contexts, scaled by nearest neighbour.
#include "gdi32/dib_transfer.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "gdi32/device_drawing.h"

namespace wqplat {
namespace {

// The source coordinate sampled by destination step i of dest_size steps
// over source_size: the pixel under the step's centre. Wide arithmetic:
// the product overflows 64 bits for extreme coordinates.
std::int64_t Sample(std::int64_t start, std::int64_t i, std::int64_t source_size, std::int64_t dest_size) {
  // Each step is sampled at its centre, (i + 0.5) * source_size / dest_size, doubled to stay in
  // integers. For example, source_size 4 over dest_size 8 gives steps 0 and 1 the value 0 and
  // steps 2 and 3 the value 1, so each source pixel fills two destination steps.
  const __int128 scaled = (static_cast<__int128>(2 * i + 1) * source_size) / (2 * dest_size);
  return start + static_cast<std::int64_t>(scaled);
}

// Saturates rather than wraps, so a destination edge far beyond 32 bits becomes the extreme
// representable coordinate.
LONG ClampToLong(std::int64_t value) { return static_cast<LONG>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// True only when the row lies in the image and its stored scan is among the scan_count scans that
// start at first_scan, which are all that bits holds.
bool HasScanOfRow(const DibPixels& pixels, std::int64_t row) {
  // The range test comes first so that the int cast in ScanOfRow is always in range.
  if (row < 0 || row >= pixels.layout->height) return false;
  const std::int64_t scan = pixels.layout->ScanOfRow(static_cast<int>(row));
  return scan >= pixels.first_scan && scan < pixels.first_scan + pixels.scan_count;
}

// Requires HasScanOfRow to hold, since bits points at scan first_scan and other scans are found by
// whole strides from it.
const std::uint8_t* RowBytes(const DibPixels& pixels, std::int64_t row) {
  const std::int64_t scan = pixels.layout->ScanOfRow(static_cast<int>(row));
  return pixels.bits + static_cast<std::size_t>(scan - pixels.first_scan) * pixels.layout->stride;
}

}  // namespace

// In a bottom-up DIB, y counts from the bottom edge. For example, image height 100 with y 10 and
// height 20 gives top row 70, so the block covers rows 70 to 89 counted from the top.
std::int64_t SourceTopRow(const DibLayout& layout, std::int64_t y, std::int64_t height) {
  return layout.top_down ? y : layout.height - y - height;
}

bool TransferDib(HDC dc, const TransferRect& dest, const TransferRect& source, const DibPixels& pixels) {
  const RECT area{ClampToLong(dest.x), ClampToLong(dest.y), ClampToLong(dest.x + dest.width),
                  ClampToLong(dest.y + dest.height)};
  return PaintOnDevice(dc, area, [&](SpanTarget& target, const RECT& clipped) {
    const DibLayout& layout = *pixels.layout;
    // Source column of every clipped destination column; those inside the
    // image form one run because sampling is monotonic.
    std::vector<std::int64_t> columns;
    // Indexes into columns, left at -1 until some column samples inside the image.
    std::int64_t first_valid = -1;
    std::int64_t last_valid = -1;
    for (LONG x = clipped.left; x < clipped.right; ++x) {
      const std::int64_t sx = Sample(source.x, x - dest.x, source.width, dest.width);
      if (sx >= 0 && sx < layout.width) {
        if (first_valid < 0) first_valid = static_cast<std::int64_t>(columns.size());
        last_valid = static_cast<std::int64_t>(columns.size());
      }
      columns.push_back(sx);
    }
    // No clipped column reaches the image, so nothing is written.
    if (first_valid < 0) return;
    const std::int64_t span_length = last_valid - first_valid + 1;
    const std::int64_t decode_start = columns[first_valid];
    // Only the source columns actually sampled are decoded. For example, samples 5, 5, 6, 6, 7
    // give decode_start 5 and decode_length 3.
    const std::int64_t decode_length = columns[last_valid] - decode_start + 1;
    std::vector<std::uint32_t> decoded(static_cast<std::size_t>(decode_length));
    std::vector<std::uint32_t> span(static_cast<std::size_t>(span_length));
    // Consecutive destination rows often sample the same source row when enlarging, and those rows
    // reuse this decode.
    std::int64_t decoded_row = -1;
    for (LONG y = clipped.top; y < clipped.bottom; ++y) {
      const std::int64_t sy = Sample(source.y, y - dest.y, source.height, dest.height);
      // Destination rows whose source row is outside the image or outside the supplied scans are
      // left untouched.
      if (!HasScanOfRow(pixels, sy)) continue;
      if (sy != decoded_row) {
        DecodeDibRow(layout, RowBytes(pixels, sy), static_cast<int>(decode_start), static_cast<int>(decode_length),
                     decoded.data());
        decoded_row = sy;
      }
      for (std::int64_t i = 0; i < span_length; ++i) {
        span[i] = decoded[columns[first_valid + i] - decode_start];
      }
      // The span starts first_valid columns into the clip, so destination columns whose source
      // falls off either side of the image keep their existing pixels.
      target.WriteSpan(static_cast<int>(clipped.left + first_valid), y, span.data(), static_cast<int>(span_length));
    }
  });
}

}  // namespace wqplat
