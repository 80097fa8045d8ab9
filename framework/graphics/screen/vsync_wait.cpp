// DirectDraw 7 serves only the wait for the display's vertical blank; the
// refresh period measured with it lets the wait sleep most of a frame
// instead of blocking the whole time.
#include "graphics/screen/vsync_wait.h"

#include "WqLib.h"
#include "core/base/runtime_libraries.h"
#include "core/window/window_system_state.h"
#include "graphics/graphics_state.h"

namespace {

using CoCreateInstanceFunction = HRESULT (*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// The CoCreateInstance class contexts CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER |
// CLSCTX_LOCAL_SERVER (1 | 2 | 4).
constexpr DWORD kAllClassContexts = 7;
// Sleeping stops this long before the blank is due, so that a late wake-up
// does not miss it; without a measured period it sleeps this fixed time.
constexpr std::int64_t kWakeBeforeBlankUs = 3000;
constexpr std::int64_t kUnmeasuredSleepUs = 4000;
// Measuring gives up after 60 blanks. A period is accepted once 10 intervals in a row each differ
// from the one before by less than 1,000 us.
constexpr int kMeasureBlanks = 60;
constexpr int kAgreeingIntervals = 10;
constexpr std::int64_t kIntervalToleranceUs = 1000;

// -1 means not measured; WaitVerticalBlank then sleeps only the fixed 4,000 us.
std::int64_t g_refreshPeriodUs = -1;
// Time of the last blank seen; each wait measures from it.
std::int64_t g_lastBlankUs;
// The flag is stored inverted, so the zero start value means waiting is on. The default copy is
// taken while uninitialised and restored by ApplyDefaultWaitVSync.
int g_waitVSyncOff;
int g_defaultWaitVSyncOff;

std::int64_t NowUs() { return GetTimeUs(0); }

void BlockUntilBlank() {
  Graphics().directDraw->WaitForVerticalBlank(D_DDWAITVB_BLOCKBEGIN, nullptr);
  g_lastBlankUs = NowUs();
}

}  // namespace

int CreateDirectDraw7() {
  GraphicsState& g = Graphics();
  // Any earlier object is released first, so a repeated call replaces it.
  ReleaseObject(&g.directDraw);
  LogWrite("DirectDraw オブジェクトの取得を行います....  ");
  // CoCreateInstance is looked up at run time in ole32. A missing entry counts as a failure, like
  // a failed creation.
  const auto coCreateInstance = RuntimeEntry<CoCreateInstanceFunction>(kRuntimeOle32, "CoCreateInstance");
  if (coCreateInstance == nullptr ||
      FAILED(coCreateInstance(CLSID_DirectDraw7, nullptr, kAllClassContexts, IID_IDirectDraw7,
                              reinterpret_cast<void**>(&g.directDraw)))) {
    g.directDraw = nullptr;
    return LogWrite("オブジェクトの取得に失敗しました\n");
  }
  LogWrite("成功\n");
  LogWrite("引き続き初期化処理... ");
  if (FAILED(g.directDraw->Initialize(nullptr))) {
    LogWrite("DirectDrawオブジェクトの初期化に失敗しました\n");
    ReleaseObject(&g.directDraw);
    return -1;
  }
  LogWrite("初期化に成功しました\n");
  // Normal cooperative level: the object only serves the waits and does not take over the display.
  g.directDraw->SetCooperativeLevel(GetMainWindow(), D_DDSCL_NORMAL);
  return 0;
}

int WaitVerticalBlank() {
  if (Graphics().directDraw == nullptr) return 0;
  // At 60 Hz (period about 16,667 us) the threshold is 13,667 us. The wait sleeps in 1 ms steps
  // until that much has passed since the last blank, then blocks for the blank.
  const std::int64_t threshold = g_refreshPeriodUs >= 0 ? g_refreshPeriodUs - kWakeBeforeBlankUs : kUnmeasuredSleepUs;
  if (NowUs() - g_lastBlankUs < threshold) {
    Sleep(0);
    while (NowUs() - g_lastBlankUs < threshold) Sleep(1);
    BlockUntilBlank();
  } else {
    BlockUntilBlank();
    Sleep(0);
  }
  return 0;
}

int MeasureRefreshPeriod() {
  // Reset first, so a measurement that never agrees leaves -1.
  g_refreshPeriodUs = -1;
  if (Graphics().directDraw != nullptr) {
    // The first blank is only the starting point; intervals begin with the next.
    BlockUntilBlank();
    std::int64_t previousBlank = g_lastBlankUs;
    std::int64_t previousInterval = -1;
    std::int64_t sum = 0;
    int count = 0;
    for (int i = 0; i < kMeasureBlanks; ++i) {
      BlockUntilBlank();
      const std::int64_t interval = g_lastBlankUs - previousBlank;
      previousBlank = g_lastBlankUs;
      const std::int64_t difference = interval - previousInterval;
      // The first interval never counts because the previous one is -1. For example, 16,650 after
      // 16,700 differs by 50 and counts, while a larger jump restarts the run.
      if (previousInterval >= 0 && difference < kIntervalToleranceUs && difference > -kIntervalToleranceUs) {
        sum += interval;
        ++count;
      } else {
        sum = 0;
        count = 0;
      }
      previousInterval = interval;
      if (count == kAgreeingIntervals) {
        // The mean of the 10 agreeing intervals.
        g_refreshPeriodUs = sum / count;
        break;
      }
      Sleep(5);
    }
  }
  // Ends on a fresh blank time, so the first paced wait starts from it.
  WaitVerticalBlank();
  return 0;
}

std::int64_t GetRefreshPeriodUs() { return g_refreshPeriodUs; }
int IsVSyncWaitOn() { return g_waitVSyncOff ? 0 : 1; }

int SetWaitVSync(int flag) {
  g_waitVSyncOff = flag ? 0 : 1;
  // Before initialisation the setting also becomes the default that ApplyDefaultWaitVSync
  // restores.
  if (!WindowSystem().initialised) g_defaultWaitVSyncOff = g_waitVSyncOff;
  return 0;
}

int GetWaitVSync() { return IsVSyncWaitOn(); }

void ApplyDefaultWaitVSync() { g_waitVSyncOff = g_defaultWaitVSyncOff; }
