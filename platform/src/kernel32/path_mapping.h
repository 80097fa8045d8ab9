// Windows paths to Linux paths: drive C: is the root, names are found as
// Windows finds them (the exact name first, then ignoring case), code page
// 932 names become the UTF-8 names on disk.
#pragma once

#include <string>

#include "platform/kernel32_base.h"
#include "platform/wintypes.h"

namespace wqplat {

struct MappedPath {
  std::string linux_path;  // UTF-8
  std::string directory;   // the Linux folder holding the last component
  bool exists = false;     // the last component was found on disk
  // Why it was not: not there, or its folder could not be read to find it
  // ignoring case (too many open files is not "missing").
  DWORD missing_error = ERROR_FILE_NOT_FOUND;
};

// Finds the components on disk, folder by folder, the exact name first and
// then ignoring case. Names with wildcards or other characters Windows
// forbids are ERROR_INVALID_NAME; every folder on the way must exist (else
// ERROR_PATH_NOT_FOUND, or why a folder on the way could not be read to
// find a name ignoring case). The last component may be missing: it is then
// kept as given, ready to be created, and `exists` is false. Returns
// ERROR_SUCCESS or the error.
DWORD MapWindowsPath(const char* path, MappedPath* out);

// The same for an open that creates nothing (`flags` without O_CREAT).
// When the path's last lookup found every name on disk exactly as given, it
// is opened under those names at once, with no lookup: the exact name comes
// first, so the file opened is the one a lookup would find now, however
// much changed since. `*fd` is then its descriptor, else -1 and the caller
// opens the mapped path. A missing last component may leave `out` with
// `exists` false and no path.
DWORD MapWindowsPathToOpen(const char* path, int flags, MappedPath* out, int* fd);

// The same for a path that must name an existing entry: a missing last
// component is ERROR_FILE_NOT_FOUND.
DWORD MapExistingWindowsPath(const char* path, MappedPath* out);

}  // namespace wqplat
