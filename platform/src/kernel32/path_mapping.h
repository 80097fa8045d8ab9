// Windows paths to Linux paths: drive C: is the root, names are found as
// Windows finds them (the exact name first, then ignoring case), code page
// 932 names become the UTF-8 names on disk.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace wqplat {

struct MappedPath {
  std::string linux_path;  // UTF-8
  std::string directory;   // the Linux folder holding the last component
  bool exists = false;     // the last component was found on disk
};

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
// ERROR_INVALID_NAME. Returns ERROR_SUCCESS or the error.
DWORD NamePathComponents(const char* path, PathNames* out);

// Finds the components on disk, folder by folder. Every folder on the way
// must exist (else ERROR_PATH_NOT_FOUND). The last component may be
// missing: it is then kept as given, ready to be created, and `exists` is
// false. Returns ERROR_SUCCESS or the error.
DWORD FindPathOnDisk(const PathNames& names, MappedPath* out);

// Both: the path as given when it is on disk so, else the lookup.
DWORD MapWindowsPath(const char* path, MappedPath* out);

// The same for a path that must name an existing entry: a missing last
// component is ERROR_FILE_NOT_FOUND.
DWORD MapExistingWindowsPath(const char* path, MappedPath* out);

}  // namespace wqplat
