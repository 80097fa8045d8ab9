// kernel32 time: the performance counter, the tick count, the system and
// local date and FILETIME conversions, all read from the layer's clock.
#include "kernel32/calendar.h"
#include "kernel32/system_clock.h"
#include "platform/kernel32_system.h"

namespace {

// Answers the kernel32 time calls from the layer's clock: the performance counter and tick count
// from NowUs, the system and local dates from WallClockTicks plus the local offset at that
// instant. FILETIME values are handled as one 64-bit tick count split into two 32-bit halves.
// Parameter errors set ERROR_INVALID_PARAMETER and return FALSE, leaving the output untouched.
constexpr LONGLONG kPerformanceFrequency = 10'000'000;  // 100 ns per count

std::uint64_t TicksOf(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

FILETIME FileTimeOf(std::uint64_t ticks) {
  // The low 32 bits go to the first member and the high 32 bits to the second, the reverse of
  // TicksOf.
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

BOOL InvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return InvalidParameter();
  // NowUs is in microseconds, ten counts each; e.g. 2'500 us reads as 25'000 counts.
  count->QuadPart = static_cast<LONGLONG>(wqplat::NowUs() * (kPerformanceFrequency / 1'000'000));
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return InvalidParameter();
  frequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

// Truncated to 32 bits, the millisecond count wraps about every 49.7 days of NowUs.
DWORD GetTickCount() { return static_cast<DWORD>(wqplat::NowUs() / 1000); }

void GetSystemTime(LPSYSTEMTIME time) { *time = wqplat::TicksToSystemTime(wqplat::WallClockTicks()); }

void GetLocalTime(LPSYSTEMTIME time) {
  const std::uint64_t utc = wqplat::WallClockTicks();
  *time = wqplat::TicksToSystemTime(utc + wqplat::LocalTimeOffsetTicks(utc));
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time) {
  if (file_time == nullptr || system_time == nullptr) return InvalidParameter();
  const std::uint64_t ticks = TicksOf(*file_time);
  if (ticks > wqplat::kMaxFileTimeTicks) return InvalidParameter();
  *system_time = wqplat::TicksToSystemTime(ticks);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time) {
  if (system_time == nullptr || file_time == nullptr) return InvalidParameter();
  const auto ticks = wqplat::SystemTimeToTicks(*system_time);
  // An empty result from SystemTimeToTicks is reported as an invalid parameter.
  if (!ticks) return InvalidParameter();
  *file_time = FileTimeOf(*ticks);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time) {
  if (file_time == nullptr || local_file_time == nullptr) return InvalidParameter();
  const std::uint64_t utc = TicksOf(*file_time);
  // Taken at the given UTC instant, so different times may shift differently; 0 on the virtual
  // clock. A negative offset adds by unsigned wraparound, e.g. 100 with -30 gives 70.
  const std::int64_t offset = wqplat::LocalTimeOffsetTicks(utc);
  // A shift past either end of the FILETIME range fails instead of wrapping.
  if ((offset < 0 && utc < static_cast<std::uint64_t>(-offset)) ||
      (offset > 0 && utc > wqplat::kMaxFileTimeTicks - static_cast<std::uint64_t>(offset))) {
    return InvalidParameter();
  }
  *local_file_time = FileTimeOf(utc + offset);
  return TRUE;
}
