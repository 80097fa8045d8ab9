// The remembered path lookups.
#include "kernel32/path_lookup_memory.h"

#include <pthread.h>

#include <mutex>
#include <unordered_map>

namespace wqplat {
namespace {

struct Remembered {
  std::uint64_t generation = 0;
  std::shared_ptr<const RememberedLookup> lookup;
};

// Looked up by a view of the caller's text, with no string made for it.
struct KeyHash : std::hash<std::string_view> {
  using is_transparent = void;
};

struct LookupMemory {
  std::mutex mutex;
  std::unordered_map<std::string, Remembered, KeyHash, std::equal_to<>> lookups;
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

std::shared_ptr<const RememberedLookup> RecallLookup(std::string_view key, std::uint64_t generation) {
  LookupMemory& memory = Memory();
  std::lock_guard lock(memory.mutex);
  auto found = memory.lookups.find(key);
  if (found == memory.lookups.end() || found->second.generation != generation) return nullptr;
  return found->second.lookup;
}

void RememberLookup(std::string_view key, std::uint64_t generation, const RememberedLookup& lookup) {
  LookupMemory& memory = Memory();
  auto remembered = std::make_shared<const RememberedLookup>(lookup);
  std::lock_guard lock(memory.mutex);
  if (memory.lookups.size() >= kMaxRememberedLookups) memory.lookups.clear();
  memory.lookups.insert_or_assign(std::string(key), Remembered{generation, std::move(remembered)});
}

}  // namespace wqplat
