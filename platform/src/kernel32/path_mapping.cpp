// Mapping Windows paths onto Linux paths on disk.
#include "kernel32/path_mapping.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32/path_characters.h"
#include "kernel32/path_directory_cache.h"
#include "kernel32/path_lookup_memory.h"
#include "kernel32/path_windows_form.h"
#include "kernel32/text_encoding.h"
#include "platform/kernel32_base.h"

namespace wqplat {
namespace {

// A path's components as the disk is asked for them, before it is asked.
struct PathNames {
  std::vector<std::string> names;       // code page 932, below C:\ (root first)
  std::vector<std::string> utf8_names;  // the same in UTF-8
  // Every component under its own name: what the lookup finds whenever
  // each of them is on disk so, since the exact name comes first.
  MappedPath exact;
};

// Parses the path and checks its names without touching the disk. Names
// with wildcards or other characters Windows forbids are
// ERROR_INVALID_NAME.
DWORD NamePathComponents(const char* path, PathNames* out) {
  WindowsPath windows;
  if (DWORD error = ParseWindowsPath(path, &windows); error != ERROR_SUCCESS) return error;
  PathNames named;
  named.exact = {"/", "/", true};
  std::size_t parent_length = 1;
  for (std::string& name : windows.components) {
    std::string utf8_name = Cp932ToUtf8(name);
    // A '?' here stands for bytes that are not code page 932.
    if (HasInvalidNameCharacter(name) || utf8_name.find('?') != std::string::npos) return ERROR_INVALID_NAME;
    parent_length = AppendLinuxName(&named.exact.linux_path, utf8_name);
    named.utf8_names.push_back(std::move(utf8_name));
    named.names.push_back(std::move(name));
  }
  named.exact.directory = named.exact.linux_path.substr(0, parent_length);
  *out = std::move(named);
  return ERROR_SUCCESS;
}

// Folder by folder from the root: each folder's scan proves it a folder on
// the way, asking the disk only where change notices do not keep it.
// `kept_by_notices`, when given, tells whether the answer came from watched
// scans alone.
DWORD WalkPath(const PathNames& names, MappedPath* out, bool* kept_by_notices = nullptr) {
  MappedPath mapped{"/", "/", true};
  std::size_t parent_length = 1;
  bool kept = true;
  for (std::size_t i = 0; i < names.names.size(); ++i) {
    const std::string& utf8_name = names.utf8_names[i];
    const NameLookup found = FindNameInDirectory(mapped.linux_path, utf8_name, names.names[i]);
    kept = kept && found.kept_by_notices;
    if (kept_by_notices != nullptr) *kept_by_notices = kept;
    if (!found.folder) return ERROR_PATH_NOT_FOUND;
    parent_length = AppendLinuxName(&mapped.linux_path, found.name.value_or(utf8_name));
    if (i + 1 == names.names.size()) {
      mapped.exists = found.name.has_value();
    } else if (!found.name) {
      return ERROR_PATH_NOT_FOUND;
    }
  }
  mapped.directory = mapped.linux_path.substr(0, parent_length);
  *out = std::move(mapped);
  return ERROR_SUCCESS;
}

// What a lookup is remembered by: the path as given, after the current
// directory when it is read against it (then kept in `storage`). False when
// that cannot be read.
bool LookupKey(const char* path, std::string* storage, std::string_view* key) {
  if (!DependsOnCurrentDirectory(path)) {
    *key = path;
    return true;
  }
  char current[PATH_MAX];
  if (getcwd(current, sizeof current) == nullptr) return false;
  *storage = std::string(current).append(1, '\0').append(path);
  *key = *storage;
  return true;
}

// With folders watched a lookup read from watched scans alone holds until
// one of them is dropped, and is taken from memory until then.
DWORD MapWatchedPath(const char* path, MappedPath* out) {
  const std::uint64_t generation = CatchUpWithFolderChanges();
  std::string storage;
  std::string_view key;
  const bool keyed = path != nullptr && LookupKey(path, &storage, &key);
  if (auto remembered = keyed ? RecallLookup(key, generation) : nullptr) {
    if (remembered->error == ERROR_SUCCESS) *out = remembered->mapped;
    return remembered->error;
  }
  PathNames names;
  if (DWORD error = NamePathComponents(path, &names); error != ERROR_SUCCESS) return error;
  RememberedLookup lookup;
  bool kept_by_notices = false;
  lookup.error = WalkPath(names, &lookup.mapped, &kept_by_notices);
  lookup.found_as_given =
      lookup.error == ERROR_SUCCESS && lookup.mapped.exists && lookup.mapped.linux_path == names.exact.linux_path;
  if (keyed && kept_by_notices) RememberLookup(key, generation, lookup);
  if (lookup.error == ERROR_SUCCESS) *out = std::move(lookup.mapped);
  return lookup.error;
}

}  // namespace

DWORD MapWindowsPath(const char* path, MappedPath* out) {
  if (FolderChangesAreWatched()) return MapWatchedPath(path, out);
  PathNames names;
  if (DWORD error = NamePathComponents(path, &names); error != ERROR_SUCCESS) return error;
  // A name there as given is what the lookup would find, without asking
  // every folder on the way.
  struct stat status;
  if (lstat(names.exact.linux_path.c_str(), &status) == 0) {
    *out = std::move(names.exact);
    return ERROR_SUCCESS;
  }
  CatchUpWithFolderChanges();
  return WalkPath(names, out);
}

int OpenFoundAsGiven(const char* path, int flags, MappedPath* out) {
  // A path read against the current directory is left to the lookup, which
  // would read that directory again.
  if (path == nullptr || DependsOnCurrentDirectory(path) || !FolderChangesAreWatched()) return -1;
  // No catch-up: the open itself proves the names are on disk as given.
  const auto remembered = RecallLookup(path, ScanGeneration());
  if (remembered == nullptr || !remembered->found_as_given) return -1;
  const int fd = open(remembered->mapped.linux_path.c_str(), flags);
  if (fd >= 0) *out = remembered->mapped;
  return fd;
}

DWORD MapExistingWindowsPath(const char* path, MappedPath* out) {
  DWORD error = MapWindowsPath(path, out);
  if (error == ERROR_SUCCESS && !out->exists) error = ERROR_FILE_NOT_FOUND;
  return error;
}

}  // namespace wqplat
