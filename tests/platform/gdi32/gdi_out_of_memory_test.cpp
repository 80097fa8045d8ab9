// Running out of memory inside GDI calls: each allocation in turn fails,
// and the call answers with its failure value and ERROR_NOT_ENOUGH_MEMORY
// instead of letting an exception through to the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/windows.h"
#include "support/allocation_failure/failing_allocations.h"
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

bool FillOnDibSection(HWND) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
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

const GdiCase kCases[] = {
    {"FillRectOnAWindow", FillOnWindowDc}, {"FillRectOnADibSection", FillOnDibSection}, {"CreateFont", MakeFont}};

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
  bool succeeded = false;
  DWORD error = 0;
  const int failing_runs = wqtest::SweepAllocationFailures(
      [&] {
        SetLastError(0);
        succeeded = GetParam().call(window_);
        error = GetLastError();
      },
      [&](bool failed) {
        if (!failed) return;
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(error, ERROR_NOT_ENOUGH_MEMORY);
      });
  EXPECT_GT(failing_runs, 0);
  EXPECT_TRUE(succeeded);
}

INSTANTIATE_TEST_SUITE_P(Calls, GdiOutOfMemoryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GdiCase>& info) { return std::string(info.param.name); });

}  // namespace
