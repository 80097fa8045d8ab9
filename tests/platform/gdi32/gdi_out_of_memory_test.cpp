// Running out of memory inside GDI calls: each allocation in turn fails,
// and the call answers with its failure value and ERROR_NOT_ENOUGH_MEMORY
// instead of letting an exception through to the program, leaving no
// handle and no half-made object behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel32/kernel_object.h"
#include "platform/windows.h"
#include "support/allocation_failure/failing_allocations.h"
#include "support/child_process.h"
#include "support/font_dc.h"
#include "support/window_test_support.h"

namespace {

struct GdiCase {
  const char* name;
  // The call on a shown window; whether it answered with success.
  std::function<bool(HWND window)> call;
};

bool FillOnWindowDc(HWND window) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  const RECT area{0, 0, 64, 48};
  const bool filled = FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) != 0;
  ReleaseDC(window, dc);
  return filled;
}

BITMAPINFO TopDownInfo(LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return info;
}

bool FillOnDibSection(HWND) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  const BITMAPINFO info = TopDownInfo(32, 32);
  void* bits = &bits;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A refused section leaves the caller no pointer into freed bits.
  if (section == nullptr) {
    EXPECT_EQ(bits, nullptr);
  }
  bool filled = false;
  if (section != nullptr) {
    const HGDIOBJ previous = SelectObject(dc, section);
    const RECT area{0, 0, 32, 32};
    filled = FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))) != 0;
    SelectObject(dc, previous);
    DeleteObject(section);
  }
  DeleteDC(dc);
  return filled;
}

bool MakeFont(HWND) {
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, NONANTIALIASED_QUALITY, FIXED_PITCH,
                           "ＭＳ ゴシック");
  if (font == nullptr) return false;
  DeleteObject(font);
  return true;
}

bool MeasureTheScreen(HWND) {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return false;
  const bool measured = GetDeviceCaps(dc, HORZRES) > 0;
  ReleaseDC(nullptr, dc);
  return measured;
}

// A memory DC starts with the system font selected.
bool MeasureOnMemoryDc(HWND) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  TEXTMETRICA metrics{};
  const bool measured = GetTextMetricsA(dc, &metrics) != FALSE;
  DeleteDC(dc);
  return measured;
}

bool GlyphOfAFont(HWND) {
  wqtest::FontDc font({});
  if (!font.ok()) return false;
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS metrics{};
  std::uint8_t glyph[1024];
  return GetGlyphOutlineA(font.dc(), 'W', GGO_GRAY8_BITMAP, &metrics, sizeof glyph, glyph, &identity) != GDI_ERROR;
}

template <class Transfer>
bool OnWindowDc(HWND window, Transfer transfer) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  const bool done = transfer(dc);
  ReleaseDC(window, dc);
  return done;
}

const std::vector<std::uint32_t> kPixels(16 * 8, 0x00336699u);

bool SetDibBitsOnAWindow(HWND window) {
  return OnWindowDc(window, [](HDC dc) {
    const BITMAPINFO info = TopDownInfo(16, 8);
    return SetDIBitsToDevice(dc, 4, 4, 16, 8, 0, 0, 0, 8, kPixels.data(), &info, DIB_RGB_COLORS) != 0;
  });
}

bool StretchDibBitsOnAWindow(HWND window) {
  return OnWindowDc(window, [](HDC dc) {
    const BITMAPINFO info = TopDownInfo(16, 8);
    return StretchDIBits(dc, 0, 0, 48, 24, 0, 0, 16, 8, kPixels.data(), &info, DIB_RGB_COLORS, SRCCOPY) != 0;
  });
}

const GdiCase kCases[] = {{"FillRectOnAWindow", FillOnWindowDc},
                          {"FillRectOnADibSection", FillOnDibSection},
                          {"CreateFont", MakeFont},
                          {"ScreenDc", MeasureTheScreen},
                          {"TextMetricsOfAMemoryDc", MeasureOnMemoryDc},
                          {"GlyphOutline", GlyphOfAFont},
                          {"SetDIBitsToDevice", SetDibBitsOnAWindow},
                          {"StretchDIBits", StretchDibBitsOnAWindow}};

class GdiOutOfMemoryTest : public testing::TestWithParam<GdiCase> {
 protected:
  void SetUp() override {
    window_ = window_class_.Create(WS_POPUP, 0, 64, 48);
    ShowWindow(window_, SW_SHOW);
    wqtest::DispatchQueued();
  }
  void TearDown() override { DestroyWindow(window_); }

  wqtest::RecordingWindowClass window_class_;
  HWND window_ = nullptr;
};

TEST_P(GdiOutOfMemoryTest, FailsWithNotEnoughMemoryAtEachAllocationAndThenWorks) {
  // Once with memory first, so that what the process makes once (stock
  // objects, the font list) is there before the handles are counted.
  ASSERT_TRUE(GetParam().call(window_));
  const std::size_t handles = wqplat::CountKernelObjects();
  bool succeeded = false;
  DWORD error = 0;
  const int failing_runs = wqtest::SweepAllocationFailures(
      [&] {
        SetLastError(0);
        succeeded = GetParam().call(window_);
        error = GetLastError();
      },
      [&](bool failed) {
        // Every call gives back what it made, so a handle more is one a
        // failure left registered.
        EXPECT_EQ(wqplat::CountKernelObjects(), handles);
        if (!failed) return;
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(error, ERROR_NOT_ENOUGH_MEMORY);
      });
  EXPECT_GT(failing_runs, 0);
  EXPECT_TRUE(succeeded);
}

INSTANTIATE_TEST_SUITE_P(Calls, GdiOutOfMemoryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GdiCase>& info) { return std::string(info.param.name); });

// The first DC of a process makes the stock objects it starts with; a DC
// made while they could not be must not come without its font. The exit
// code counts the DCs made without one.
WQ_CHILD_PROCESS(FirstMemoryDcsWhileMemoryRunsOut) {
  int without_font = 0;
  wqtest::SweepAllocationFailures(
      [&] {
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr) return;
        TEXTMETRICA metrics{};
        if (!GetTextMetricsA(dc, &metrics)) ++without_font;
        DeleteDC(dc);
      },
      [](bool) {});
  return without_font;
}

TEST(GdiFirstUseOutOfMemoryTest, AMemoryDcNeverStartsWithoutItsFont) {
  EXPECT_EQ(wqtest::RunChildProcess("FirstMemoryDcsWhileMemoryRunsOut", {}), 0);
}

}  // namespace
