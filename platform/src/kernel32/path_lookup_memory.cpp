// The remembered path lookups.
#include "kernel32/path_lookup_memory.h"

#include <pthread.h>

#include <mutex>
#include <unordered_map>

namespace wqplat {
namespace {

struct Remembered {
  std::uint64_t generation = 0;
  RememberedLookup lookup;
};

struct LookupMemory {
  std::mutex mutex;
  std::unordered_map<std::string, Remembered> lookups;
};

// The paths a game opens over and over; past it memory starts over.
constexpr std::size_t kMaxRememberedLookups = 1024;

LookupMemory& Memory() {
  static LookupMemory* memory = [] {
    auto* made = new LookupMemory;  // outlives static destructors
    // A child made by fork must find the lock free, whatever thread held it.
    pthread_atfork([] { Memory().mutex.lock(); }, [] { Memory().mutex.unlock(); }, [] { Memory().mutex.unlock(); });
    return made;
  }();
  return *memory;
}

}  // namespace

bool RecallLookup(const std::string& key, std::uint64_t generation, RememberedLookup* out) {
  LookupMemory& memory = Memory();
  std::lock_guard lock(memory.mutex);
  auto found = memory.lookups.find(key);
  if (found == memory.lookups.end() || found->second.generation != generation) return false;
  *out = found->second.lookup;
  return true;
}

void RememberLookup(const std::string& key, std::uint64_t generation, const RememberedLookup& lookup) {
  LookupMemory& memory = Memory();
  std::lock_guard lock(memory.mutex);
  if (memory.lookups.size() >= kMaxRememberedLookups) memory.lookups.clear();
  memory.lookups.insert_or_assign(key, Remembered{generation, lookup});
}

}  // namespace wqplat
