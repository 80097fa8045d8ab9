// The on-screen log overlay: its font, its line buffer and its drawing.
#include "system/screen_log.h"

#include <algorithm>
#include <cstring>

#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "graphics/screen/graphics_start.h"

namespace {

constexpr int kFontSize = 16;
constexpr int kFontThickness = 4;
constexpr int kFontTypeEdged = 1;
constexpr int kDefaultCharSet = -1;
constexpr int kDefaultEdge = -1;

// This single state lies behind ScreenLog and every function in this file.
ScreenLogState g_screenLog;

}  // namespace

ScreenLogState& ScreenLog() { return g_screenLog; }

// Returns -1 until graphics have started and the main window exists. Once set up, it returns 0
// without touching the lines. The font handle starts at -1 and is marked lost, so
// CreateScreenLogFont builds it.
int SetupScreenLog() {
  if (g_screenLog.setUp) return 0;
  if (!IsGraphicsStarted() || GetMainWindow() == nullptr) return -1;
  g_screenLog.setUp = 1;
  g_screenLog.fontSize = kFontSize;
  g_screenLog.font = -1;
  g_screenLog.fontLost = 1;
  CreateScreenLogFont();
  g_screenLog.enabled = 0;
  g_screenLog.lineCount = 0;
  g_screenLog.lineStart = 0;
  std::memset(g_screenLog.lines, 0, sizeof(g_screenLog.lines));
  return 0;
}

// Called before set-up, it runs SetupScreenLog instead, which makes the font itself. After that it
// creates a font only while fontLost is set. SetFontLostFlag ties the flag to the new font, so a
// lost font is made again on the next call.
int CreateScreenLogFont() {
  if (!g_screenLog.setUp) {
    SetupScreenLog();
    return 0;
  }
  if (!g_screenLog.fontLost) return 0;
  g_screenLog.font = CreateFontToHandle(nullptr, g_screenLog.fontSize, kFontThickness, kFontTypeEdged, kDefaultCharSet,
                                        kDefaultEdge, 0, -1, -1);
  SetFontLostFlag(g_screenLog.font, &g_screenLog.fontLost);
  return 0;
}

int DrawScreenLog() {
  if (!g_screenLog.setUp && SetupScreenLog() != 0) return 0;
  CreateScreenLogFont();
  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  // Shows as many lines as fit, capped at kScreenLogLines. For example, a 480-pixel-high screen
  // with size 16 shows 30 lines.
  const int lines = std::min(height / g_screenLog.fontSize, kScreenLogLines);
  const std::uint32_t white = MakeColor(255, 255, 255), black = MakeColor(0, 0, 0);
  for (int i = 0; i < lines; ++i)
    DrawTextWithFont(0, g_screenLog.fontSize * i, g_screenLog.lines[i], white, g_screenLog.font, black, 0);
  return 0;
}

void ReleaseScreenLog() {
  if (!g_screenLog.setUp) return;
  // The font is deleted only while it still stands.
  if (!g_screenLog.fontLost) DeleteFont(g_screenLog.font);
  g_screenLog.fontLost = 1;
  g_screenLog.font = -1;
  g_screenLog.setUp = 0;
}

int GetScreenLogFlag() { return g_screenLog.enabled; }
