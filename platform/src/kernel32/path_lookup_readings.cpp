// The counted readings of path lookups.
#include "kernel32/path_lookup_readings.h"

#include <atomic>
#include <cstdint>

#include "platform/control/control.h"

namespace wqplat {
namespace {

// Bumped by lookups on any thread; relaxed order is enough, as each counter is only a running
// total and nothing else is published through it.
std::atomic<std::uint64_t> current_folder_readings = 0;
std::atomic<std::uint64_t> folder_status_readings = 0;

}  // namespace

void CountCurrentFolderReading() { current_folder_readings.fetch_add(1, std::memory_order_relaxed); }
void CountFolderStatusReading() { folder_status_readings.fetch_add(1, std::memory_order_relaxed); }

}  // namespace wqplat

// The two loads are not one snapshot: a lookup running meanwhile may already show in one count and
// not yet in the other.
WqPathLookupReadings WqControlPathLookupReadings() {
  return {wqplat::current_folder_readings.load(std::memory_order_relaxed),
          wqplat::folder_status_readings.load(std::memory_order_relaxed)};
}
