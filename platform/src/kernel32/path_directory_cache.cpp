// The cached directory scans behind case-insensitive name lookups.
#include "kernel32/path_directory_cache.h"

#include <dirent.h>
#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel32/path_characters.h"
#include "kernel32/path_filesystem_kinds.h"
#include "kernel32/path_folder_watch.h"
#include "kernel32/path_lookup_readings.h"
#include "kernel32/text_encoding.h"
#include "platform/control/control.h"

namespace wqplat {
namespace {

std::string JoinLinuxPath(std::string directory, std::string_view name) {
  AppendLinuxName(&directory, name);
  return directory;
}

// Names are looked up by view, without a copy of the name asked for.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

struct DirectoryScan {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  // Watched before it was read: it holds until a change notice drops it.
  bool watched = false;
  // An unwatched folder changed within its file system's time-stamp step of
  // the scan may change again under the same stamp: it is read again once
  // that step has passed.
  bool settled = false;
  NameSet names;                                              // on disk
  std::unordered_map<std::string, std::string> names_by_key;  // folded CP932 -> on disk
};

// A watched scan is trusted without asking the disk only because every
// folder above it is watched too (each lookup walks down from the root), so
// that renaming or replacing any of them drops it: a folder below one the
// kernel would not watch is not watched either. Watches therefore outlive
// the scans they were set for. A folder reached through a link is not
// watched: the folders above the link's target are not on the path, and
// moving them would go unnoticed. Nor is one on a filesystem whose changes
// the notices do not all tell.
struct ScanCache {
  std::mutex mutex;
  std::map<std::string, DirectoryScan> scans;
  // Both written under the lock; read without it by lookups deciding how
  // to go.
  std::atomic<std::uint64_t> generation = 0;  // moves on with every scan dropped
  std::atomic<bool> watching = true;          // off only by the tests' control
  FolderWatch watch;
  std::unordered_map<int, std::vector<std::string>> folders_by_watch;

  void Drop(const std::string& folder) { generation += scans.erase(folder); }
  void DropAll() {
    scans.clear();
    generation += 1;
  }
  void Clear() {
    DropAll();
    folders_by_watch.clear();
    watch.Stop();
  }
};

// Enough for every folder a game touches; past it the cache starts over
// rather than grow without bound, between two lookups (never within one,
// which would leave the folders it walked unwatched).
constexpr std::size_t kMaxCachedDirectories = 256;

ScanCache& Cache() {
  static ScanCache* cache = [] {
    auto* made = new ScanCache;  // outlives static destructors
    // A child made by fork shares the notice queue: reading it there would
    // take the notices from the parent. The child starts afresh.
    pthread_atfork([] { Cache().mutex.lock(); }, [] { Cache().mutex.unlock(); },
                   [] {
                     ScanCache& inherited = Cache();
                     inherited.Clear();
                     inherited.mutex.unlock();
                   });
    return made;
  }();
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

// Whether an unwatched scan still tells the folder's entries; one not yet
// settled is taken again once it could be.
bool IsCurrent(const DirectoryScan& scan, const struct stat& status, const timespec& now) {
  return scan.device == status.st_dev && scan.inode == status.st_ino && SameTime(scan.modified, status.st_mtim) &&
         (scan.settled || ChangedWithinAStampOf(status.st_mtim, now));
}

// Drops the scan of `path` and of every folder below it.
void DropScansFrom(ScanCache& cache, const std::string& path) {
  cache.Drop(path);
  const std::string below = path == "/" ? path : path + "/";
  for (auto scan = cache.scans.lower_bound(below); scan != cache.scans.end() && scan->first.starts_with(below);) {
    scan = cache.scans.erase(scan);
    cache.generation += 1;
  }
}

// Sets the folder's watch before it is read, so that no change after the
// read goes unnoticed. A folder the kernel will not watch is checked by its
// status instead; the others keep their watches.
bool StartWatching(ScanCache& cache, const std::string& directory) {
  const int watch = cache.watch.Watch(directory);
  if (watch < 0) return false;
  std::vector<std::string>& folders = cache.folders_by_watch[watch];
  if (std::find(folders.begin(), folders.end(), directory) == folders.end()) folders.push_back(directory);
  return true;
}

bool ReachedThroughLink(const std::string& directory) {
  char real[PATH_MAX];
  return realpath(directory.c_str(), real) == nullptr || directory != real;
}

// Whether the folder above has a watched scan: below one that has none, a
// folder's own watch cannot tell that its path now leads elsewhere.
bool ParentIsWatched(const ScanCache& cache, const std::string& directory) {
  const std::size_t slash = directory.rfind('/');
  if (directory == "/" || slash == std::string::npos) return true;
  auto parent = cache.scans.find(slash == 0 ? std::string("/") : directory.substr(0, slash));
  return parent != cache.scans.end() && parent->second.watched;
}

// Reads the folder's entries; the errno of a reading that failed, at the
// start (no descriptor or memory to spare, a folder that may be searched
// but not listed) or part-way, else 0.
int ReadEntries(const std::string& directory, DirectoryScan* scan) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return errno;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [found, inserted] = scan->names_by_key.try_emplace(FoldNameCase(Utf8ToCp932(name)), name);
    // Names that differ only in case: the smallest wins, whatever order readdir gives.
    if (!inserted && name < found->second) found->second = name;
    scan->names.insert(std::move(name));
  }
  closedir(dir);
  return error;
}

// The folder's scan into `scan`; the errno when it could not be read whole.
int ScanDirectory(ScanCache& cache, const std::string& directory, const struct stat& status, DirectoryScan* scan) {
  const timespec now = Now();
  scan->device = status.st_dev;
  scan->inode = status.st_ino;
  scan->modified = status.st_mtim;
  scan->watched = cache.watching && ParentIsWatched(cache, directory) && FolderReportsChanges(directory) &&
                  !ReachedThroughLink(directory) && StartWatching(cache, directory);
  scan->settled = scan->watched || !ChangedWithinAStampOf(status.st_mtim, now);
  return ReadEntries(directory, scan);
}

// Where a folder's names are to be found: its scan, or why there is none.
struct CurrentEntries {
  bool folder = false;                  // the path is a folder on disk
  const DirectoryScan* scan = nullptr;  // null when it could not be read whole
  int unread_error = 0;                 // why not
};

// The folder's scan, read again when it may be out of date. A scan that
// could not be read whole is not kept: the next lookup reads the folder
// again.
CurrentEntries CurrentScan(ScanCache& cache, const std::string& directory) {
  auto scan = cache.scans.find(directory);
  if (scan != cache.scans.end() && scan->second.watched) return {true, &scan->second};
  struct stat status;
  CountFolderStatusReading();
  if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  if (scan != cache.scans.end()) {
    if (IsCurrent(scan->second, status, Now())) return {true, &scan->second};
    // Another filesystem there now (a mount came or went): nothing below holds.
    if (scan->second.device != status.st_dev) {
      DropScansFrom(cache, directory);
    } else {
      cache.generation += 1;
    }
  }
  DirectoryScan taken;
  if (const int error = ScanDirectory(cache, directory, status, &taken); error != 0) {
    cache.Drop(directory);
    return {true, nullptr, error};
  }
  return {true, &cache.scans.insert_or_assign(directory, std::move(taken)).first->second};
}

bool ExistsOnDisk(const std::string& directory, std::string_view utf8_name) {
  struct stat status;
  return lstat(JoinLinuxPath(directory, utf8_name).c_str(), &status) == 0;
}

}  // namespace

std::size_t AppendLinuxName(std::string* path, std::string_view name) {
  const std::size_t parent_length = path->size();
  if (parent_length > 1) *path += '/';
  path->append(name);
  return parent_length;
}

std::uint64_t CatchUpWithFolderChanges() {
  ScanCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  if (cache.scans.size() >= kMaxCachedDirectories || cache.folders_by_watch.size() >= kMaxCachedDirectories) {
    cache.Clear();
    return cache.generation;
  }
  for (const FolderWatch::Change& change : cache.watch.TakeChanges()) {
    if (change.lost_track) {
      cache.DropAll();
      continue;
    }
    auto folders = cache.folders_by_watch.find(change.watch);
    if (folders == cache.folders_by_watch.end()) continue;
    for (const std::string& folder : folders->second) {
      if (change.folder_gone) {
        DropScansFrom(cache, folder);
      } else {
        cache.Drop(folder);
        DropScansFrom(cache, JoinLinuxPath(folder, change.name));
      }
    }
    if (change.folder_gone) cache.folders_by_watch.erase(folders);
  }
  return cache.generation;
}

std::uint64_t ScanGeneration() { return Cache().generation; }

bool FolderChangesAreWatched() { return Cache().watching; }

NameLookup FindNameInDirectory(const std::string& directory, std::string_view utf8_name, std::string_view name) {
  ScanCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  NameLookup lookup;
  const CurrentEntries current = CurrentScan(cache, directory);
  lookup.folder = current.folder;
  lookup.unread_error = current.unread_error;
  const DirectoryScan* entries = current.scan;
  if (!current.folder) return lookup;
  // The name as given is found whenever it is on disk: an unread folder has
  // only it, and a scan no notice keeps may miss a name added since (a
  // folder whose time stamp has not moved).
  if (entries == nullptr) {
    if (ExistsOnDisk(directory, utf8_name)) lookup.name = std::string(utf8_name);
    return lookup;
  }
  lookup.kept_by_notices = entries->watched;
  if (entries->names.contains(utf8_name) || (!entries->watched && ExistsOnDisk(directory, utf8_name))) {
    lookup.name = std::string(utf8_name);
  } else if (auto by_key = entries->names_by_key.find(FoldNameCase(name)); by_key != entries->names_by_key.end()) {
    lookup.name = by_key->second;
  }
  return lookup;
}

void ForgetDirectoryScan(const std::string& directory) {
  ScanCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.Drop(directory);
}

}  // namespace wqplat

void WqControlWatchFolders(bool watch) {
  wqplat::ScanCache& cache = wqplat::Cache();
  std::lock_guard lock(cache.mutex);
  cache.Clear();
  cache.watching = watch;
}
