// Capping the per-thread heap arenas to fit an address-space limit.
#include "kernel32/heap_reservations.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace wqplat {
namespace {

// What the C library reserves for each arena beside the main one.
constexpr rlim_t kArenaReservation = 64ull << 20;

}  // namespace

void FitHeapToAddressSpaceLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const rlim_t arenas = std::max<rlim_t>(1, limit.rlim_cur / 4 / kArenaReservation);
  mallopt(M_ARENA_MAX, static_cast<int>(std::min<rlim_t>(arenas, 1 << 16)));
}

}  // namespace wqplat
