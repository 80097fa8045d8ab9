// Display modes: changing the display for full screen, and the cached list
// of the modes of 16 colour bits or more.
#include <cstring>

#include "graphics/screen/screen_mode.h"
#include "graphics/screen/screen_window_hooks.h"

namespace {

// Cached list of the display modes with 16 colour bits or more, held on the process heap.
// EnsureModeList fills it on first use and FreeDisplayModeList releases it.
DisplayModeRecord* g_modeList;
int g_modeCount;
// This is set once a build has run, even when the build came out empty or its allocation failed. A
// failed build is therefore not retried until FreeDisplayModeList clears it.
bool g_modeListBuilt;

void EnsureModeList() {
  if (!g_modeListBuilt) {
    ListDisplayModes(&g_modeCount, &g_modeList);
    g_modeListBuilt = true;
  }
}

}  // namespace

int ChangeDisplayMode() {
  ScreenSettings& screen = Screen();
  LogWriteFormat("画面モードの変更処理を開始します %u x %u  %u bit ", static_cast<unsigned>(screen.width),
                 static_cast<unsigned>(screen.height), static_cast<unsigned>(screen.colorBits));
  IncreaseLogIndent();
  // Only 16 and 32 bits are attempted; any other depth returns -1 without touching the display.
  if (screen.colorBits != 16 && screen.colorBits != 32) {
    DecreaseLogIndent();
    return -1;
  }
  LogWrite("画面解像度を変更します... ");
  DEVMODEA mode{};
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmBitsPerPel = static_cast<DWORD>(screen.colorBits);
  mode.dmPelsWidth = static_cast<DWORD>(screen.width);
  mode.dmPelsHeight = static_cast<DWORD>(screen.height);
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  // A refresh rate of 0 sends no frequency, so the driver chooses one.
  if (screen.refreshRate != 0) {
    mode.dmFields |= DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = static_cast<DWORD>(screen.refreshRate);
  }
  // The first try is a temporary full-screen change at the requested rate. If it fails, the rate
  // is dropped from both the request and Screen(), so later code reads 0, and the mode is tried
  // again with flag 0.
  bool changed = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
  if (!changed) {
    screen.refreshRate = 0;
    mode.dmFields &= ~DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = 0;
    changed = ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
  }
  // Last resort for 320x240: the screen settings become 640x480 with emulation turned on, and they
  // stay that way even if this try fails too.
  if (!changed && screen.width == 320 && screen.height == 240) {
    screen.width = 640;
    screen.height = 480;
    SetEmulate320x240(1);
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    changed = ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
    if (changed) ScreenWindow().restyleWindowForMode();
  }
  if (!changed) {
    LogWrite("画面モードの変更に失敗しました\n");
    DecreaseLogIndent();
    return -1;
  }
  LogWrite("成功しました\n");
  DecreaseLogIndent();
  return 0;
}

// Works in two passes: the first counts the modes of 16 bits or more, the second stores them. For
// example, if 10 modes are enumerated and 3 of them are 8-bit, 7 are stored. *list must be null or
// a block from the process heap. If the allocation fails, *count is 0.
void ListDisplayModes(int* count, DisplayModeRecord** list) {
  int found = 0;
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i)
    if (mode.dmBitsPerPel >= 16) ++found;
  if (*list) HeapFree(GetProcessHeap(), 0, *list);
  *list = static_cast<DisplayModeRecord*>(
      HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(found) * sizeof(DisplayModeRecord)));
  if (*list == nullptr) {
    *count = 0;
    return;
  }
  int stored = 0;
  // The second pass stops at the first count, so a mode that appears between the passes cannot
  // write past the block.
  for (DWORD i = 0; stored < found && EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
    if (mode.dmBitsPerPel < 16) continue;
    (*list)[stored++] =
        DisplayModeRecord{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                          static_cast<int>(mode.dmBitsPerPel), static_cast<int>(mode.dmDisplayFrequency)};
  }
  *count = stored;
}

void FreeDisplayModeList() {
  if (g_modeList) HeapFree(GetProcessHeap(), 0, g_modeList);
  g_modeList = nullptr;
  g_modeCount = 0;
  g_modeListBuilt = false;
}

int GetDisplayModeCount() {
  EnsureModeList();
  return g_modeCount;
}

DisplayModeRecord* GetDisplayMode(DisplayModeRecord* out, int index) {
  EnsureModeList();
  // An out-of-range index fills all four fields with -1 and still returns out.
  if (index < 0 || index >= g_modeCount) *out = DisplayModeRecord{-1, -1, -1, -1};
  else *out = g_modeList[index];
  return out;
}

// The refresh rate is ignored; any mode with the same width, height and bits counts.
int IsDisplayModeAvailable(int width, int height, int colorBits) {
  EnsureModeList();
  for (int i = 0; i < g_modeCount; ++i)
    if (g_modeList[i].width == width && g_modeList[i].height == height && g_modeList[i].colorBits == colorBits)
      return 1;
  return 0;
}
