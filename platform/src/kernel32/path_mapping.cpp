// Mapping Windows paths onto Linux paths on disk.
#include "kernel32/path_mapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kernel32/file_errors.h"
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
// ERROR_INVALID_NAME. `current_folder` as ParseWindowsPath takes it.
DWORD NamePathComponents(const char* path, const std::string* current_folder, PathNames* out) {
  WindowsPath windows;
  if (DWORD error = ParseWindowsPath(path, &windows, current_folder); error != ERROR_SUCCESS) return error;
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
    const DWORD missing_error = found.unread_error != 0 ? FileErrorFromErrno(found.unread_error) : ERROR_FILE_NOT_FOUND;
    if (i + 1 == names.names.size()) {
      mapped.exists = found.name.has_value();
      mapped.missing_error = missing_error;
    } else if (!found.name) {
      return found.unread_error != 0 ? missing_error : ERROR_PATH_NOT_FOUND;
    }
  }
  mapped.directory = mapped.linux_path.substr(0, parent_length);
  *out = std::move(mapped);
  return ERROR_SUCCESS;
}

// What a lookup is remembered by: the path as given, after the current
// directory when it is read against it. That is read once, and the walk
// reads the path against the same reading, so that what another thread
// makes the current directory meanwhile cannot file one folder's answer
// under another's key.
struct LookupKey {
  std::string current_folder;  // read for a relative path only
  std::string storage;         // the key, when it is not the path itself
  std::string_view text;
  bool relative = false;

  LookupKey() = default;
  LookupKey(const LookupKey&) = delete;  // `text` may point into `storage`
  LookupKey& operator=(const LookupKey&) = delete;

  // False when the current directory cannot be read.
  bool Make(const char* path) {
    relative = DependsOnCurrentDirectory(path);
    if (!relative) {
      text = path;
      return true;
    }
    if (!ReadCurrentFolder(&current_folder)) return false;
    storage.reserve(current_folder.size() + 1 + std::strlen(path));
    storage.append(current_folder).append(1, '\0').append(path);
    text = storage;
    return true;
  }
  const std::string* Folder() const { return relative ? &current_folder : nullptr; }
};

// Opens the file of a remembered lookup that found every name as given,
// under those names; false when it did not or the open fails.
bool OpenedAsGiven(const RememberedLookup* lookup, int flags, MappedPath* out, int* fd) {
  if (lookup == nullptr || !lookup->found_as_given) return false;
  *fd = open(lookup->mapped.linux_path.c_str(), flags);
  if (*fd < 0) return false;
  *out = lookup->mapped;
  return true;
}

// A remembered lookup's answer. An open that creates nothing needs no path
// to a file not there.
DWORD RememberedAnswer(const RememberedLookup& lookup, bool for_open, MappedPath* out) {
  if (lookup.error != ERROR_SUCCESS) return lookup.error;
  if (for_open && !lookup.mapped.exists) {
    out->exists = false;
  } else {
    *out = lookup.mapped;
  }
  return ERROR_SUCCESS;
}

// With folders watched a lookup read from watched scans alone holds until
// one of them is dropped, and is taken from memory until then. Given
// `open_flags`, a path whose remembered lookup found every name as given is
// opened under those names before any catch-up (`*fd`).
DWORD MapWatchedPath(const char* path, MappedPath* out, const int* open_flags, int* fd) {
  LookupKey key;
  const bool keyed = path != nullptr && key.Make(path);
  const bool recall_first = keyed && open_flags != nullptr;
  const std::uint64_t recalled_at = ScanGeneration();
  std::shared_ptr<const RememberedLookup> remembered;
  if (recall_first) {
    remembered = RecallLookup(key.text, recalled_at);
    if (OpenedAsGiven(remembered.get(), *open_flags, out, fd)) return ERROR_SUCCESS;
  }
  const std::uint64_t generation = CatchUpWithFolderChanges();
  // What was recalled before the catch-up holds while it dropped nothing.
  if (keyed && (!recall_first || generation != recalled_at)) remembered = RecallLookup(key.text, generation);
  if (remembered != nullptr) return RememberedAnswer(*remembered, open_flags != nullptr, out);
  PathNames names;
  if (DWORD error = NamePathComponents(path, keyed ? key.Folder() : nullptr, &names); error != ERROR_SUCCESS) {
    return error;
  }
  RememberedLookup lookup;
  bool kept_by_notices = false;
  lookup.error = WalkPath(names, &lookup.mapped, &kept_by_notices);
  lookup.found_as_given =
      lookup.error == ERROR_SUCCESS && lookup.mapped.exists && lookup.mapped.linux_path == names.exact.linux_path;
  if (keyed && kept_by_notices) RememberLookup(key.text, generation, lookup);
  if (lookup.error == ERROR_SUCCESS) *out = std::move(lookup.mapped);
  return lookup.error;
}

// Without watches: a name there as given is what the lookup would find,
// without asking every folder on the way.
DWORD MapStattedPath(const char* path, MappedPath* out) {
  PathNames names;
  if (DWORD error = NamePathComponents(path, nullptr, &names); error != ERROR_SUCCESS) return error;
  struct stat status;
  if (lstat(names.exact.linux_path.c_str(), &status) == 0) {
    *out = std::move(names.exact);
    return ERROR_SUCCESS;
  }
  CatchUpWithFolderChanges();
  return WalkPath(names, out);
}

}  // namespace

DWORD MapWindowsPath(const char* path, MappedPath* out) {
  return FolderChangesAreWatched() ? MapWatchedPath(path, out, nullptr, nullptr) : MapStattedPath(path, out);
}

DWORD MapWindowsPathToOpen(const char* path, int flags, MappedPath* out, int* fd) {
  *fd = -1;
  return FolderChangesAreWatched() ? MapWatchedPath(path, out, &flags, fd) : MapStattedPath(path, out);
}

DWORD MapExistingWindowsPath(const char* path, MappedPath* out) {
  DWORD error = MapWindowsPath(path, out);
  if (error == ERROR_SUCCESS && !out->exists) error = out->missing_error;
  return error;
}

}  // namespace wqplat
