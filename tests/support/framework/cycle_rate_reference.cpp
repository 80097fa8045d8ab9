// The reference rate of the time-stamp counter, over the performance counter.
#include "support/framework/cycle_rate_reference.h"

#include <cstdint>

#include "core/base/time_source.h"
#include "platform/windows.h"

namespace wqtest {

// Spins until a twentieth of the counter's frequency has passed, then scales cycles by the ticks
// actually elapsed: 150,000,000 cycles over 500,000 ticks at 10,000,000 ticks a second give 3e9.
double ReferenceCyclesPerSecond() {
  LARGE_INTEGER frequency{}, start{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const std::uint64_t startCycles = ReadTimeStampCounter();
  do {
    QueryPerformanceCounter(&now);
  } while (now.QuadPart - start.QuadPart < frequency.QuadPart / 20);
  const std::uint64_t cycles = ReadTimeStampCounter() - startCycles;
  return static_cast<double>(cycles) * static_cast<double>(frequency.QuadPart) /
         static_cast<double>(now.QuadPart - start.QuadPart);
}

}  // namespace wqtest
