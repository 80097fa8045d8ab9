// The cached directory scans behind case-insensitive name lookups.
#include "kernel32/path_directory_cache.h"

#include <dirent.h>
#include <time.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "kernel32/path_characters.h"
#include "kernel32/text_encoding.h"

namespace wqplat {
namespace {

struct DirectoryScan {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  // A folder changed within its file system's time-stamp step of the scan
  // may change again under the same stamp: until a scan taken after that
  // step, names are also checked on disk.
  bool settled = false;
  std::unordered_set<std::string> names;                      // on disk
  std::unordered_map<std::string, std::string> names_by_key;  // folded CP932 -> on disk
};

struct ScanCache {
  std::mutex mutex;
  std::map<std::string, DirectoryScan> scans;
};

// Enough for every folder a game touches; past it the cache starts over
// rather than grow without bound.
constexpr std::size_t kMaxCachedDirectories = 256;

ScanCache& Cache() {
  static ScanCache* cache = new ScanCache;  // outlives static destructors
  return *cache;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// Stamps with nanoseconds come from a file system that keeps them, where a
// stamp is one clock tick (a few milliseconds) long; a stamp of whole seconds
// may be one second long, or two on some file systems.
bool ChangedWithinAStampOf(const timespec& modified, const timespec& now) {
  constexpr long kTickMarginNs = 50'000'000;
  const long long modified_ns = modified.tv_sec * 1'000'000'000LL + modified.tv_nsec;
  const long long now_ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
  const long long margin_ns = modified.tv_nsec != 0 ? kTickMarginNs : 2'000'000'000LL;
  return now_ns - modified_ns <= margin_ns;
}

// Whether the scan still tells the folder's entries; one not yet settled is
// taken again once it could be.
bool IsCurrent(const DirectoryScan& scan, const struct stat& status, const timespec& now) {
  return scan.device == status.st_dev && scan.inode == status.st_ino && SameTime(scan.modified, status.st_mtim) &&
         (scan.settled || ChangedWithinAStampOf(status.st_mtim, now));
}

DirectoryScan ScanDirectory(const std::string& directory, const struct stat& status, const timespec& now) {
  DirectoryScan scan;
  scan.device = status.st_dev;
  scan.inode = status.st_ino;
  scan.modified = status.st_mtim;
  scan.settled = !ChangedWithinAStampOf(status.st_mtim, now);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return scan;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [found, inserted] = scan.names_by_key.try_emplace(FoldNameCase(Utf8ToCp932(name)), name);
    // Names that differ only in case: the smallest wins, whatever order readdir gives.
    if (!inserted && name < found->second) found->second = name;
    scan.names.insert(std::move(name));
  }
  closedir(dir);
  return scan;
}

}  // namespace

std::string JoinLinuxPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::optional<std::string> FindNameInDirectory(const std::string& directory, const struct stat& status,
                                               std::string_view utf8_name, std::string_view name) {
  const timespec now = Now();
  ScanCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  auto scan = cache.scans.find(directory);
  if (scan == cache.scans.end() || !IsCurrent(scan->second, status, now)) {
    if (scan == cache.scans.end() && cache.scans.size() >= kMaxCachedDirectories) cache.scans.clear();
    scan = cache.scans.insert_or_assign(directory, ScanDirectory(directory, status, now)).first;
  }
  const DirectoryScan& entries = scan->second;
  const std::string exact(utf8_name);
  struct stat exact_status;
  if (entries.settled ? entries.names.contains(exact)
                      : lstat(JoinLinuxPath(directory, exact).c_str(), &exact_status) == 0) {
    return exact;
  }
  auto found = entries.names_by_key.find(FoldNameCase(name));
  if (found == entries.names_by_key.end()) return std::nullopt;
  return found->second;
}

void ForgetDirectoryScan(const std::string& directory) {
  ScanCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.scans.erase(directory);
}

}  // namespace wqplat
