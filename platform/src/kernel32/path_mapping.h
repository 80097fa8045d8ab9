// Windows paths to Linux paths: drive C: is the root, names are found as
// Windows finds them (the exact name first, then ignoring case), code page
// 932 names become the UTF-8 names on disk.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace wqplat {

struct MappedPath {
  std::string linux_path;  // UTF-8
  std::string directory;   // the Linux folder holding the last component
  bool exists = false;     // the last component was found on disk
};

// Finds the components on disk, folder by folder, the exact name first and
// then ignoring case. Names with wildcards or other characters Windows
// forbids are ERROR_INVALID_NAME; every folder on the way must exist (else
// ERROR_PATH_NOT_FOUND). The last component may be missing: it is then
// kept as given, ready to be created, and `exists` is false. Returns
// ERROR_SUCCESS or the error.
DWORD MapWindowsPath(const char* path, MappedPath* out);

// Opens (with `flags`, which must not create) a path whose last lookup
// found every name on disk exactly as given, without looking it up again:
// the exact name comes first, so a file opened under the names as given is
// the one a lookup would find now, however much changed since. Returns the
// descriptor and the mapping, or -1 when no such lookup is remembered or
// the open fails; the caller then maps the path.
int OpenFoundAsGiven(const char* path, int flags, MappedPath* out);

// The same for a path that must name an existing entry: a missing last
// component is ERROR_FILE_NOT_FOUND.
DWORD MapExistingWindowsPath(const char* path, MappedPath* out);

}  // namespace wqplat
