// Windows paths taken apart and put together without touching the disk:
// the drive, the current directory for relative paths, "." and "..".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace wqplat {

struct WindowsPath {
  std::vector<std::string> components;  // below C:\, code page 932
  bool trailing_separator = false;      // the text ended with \ or /
};

// The current directory's Linux path (UTF-8). Every reading of it for a
// path goes through here, so that one lookup can be held to one reading;
// false (errno set) when it cannot be read.
bool ReadCurrentFolder(std::string* linux_folder);

// The full form of a path on drive C: (upper or lower case), "\" or "/"
// separated, relative to the current directory unless it starts at a
// separator. Other drives and network paths are ERROR_PATH_NOT_FOUND; text
// of MAX_PATH or more, given or resolved, is ERROR_FILENAME_EXCED_RANGE.
// `current_folder`, when given, is the current directory as the caller read
// it; else it is read here when the path needs it.
DWORD ParseWindowsPath(const char* path, WindowsPath* out, const std::string* current_folder = nullptr);

// The same without the limit on the text or its resolved form, for telling
// how long a refused path is.
DWORD ParseWindowsPathOfAnyLength(const char* path, WindowsPath* out, const std::string* current_folder = nullptr);

// Whether the path is read against the current directory ("a\b", "C:a",
// "C:"), rather than from the root.
bool DependsOnCurrentDirectory(std::string_view path);

// "C:\a\b", or "C:\" for the root; a trailing separator is kept.
std::string FormatWindowsPath(const WindowsPath& path);
// Its length, without making it.
std::size_t FormattedLength(const WindowsPath& path);

// A Linux path (UTF-8) in Windows form on drive C:, without trailing
// separator except for the root.
std::string LinuxPathToWindows(std::string_view linux_path);

// Offset just past the last separator of a code page 932 path, or npos.
std::size_t FindAfterLastSeparator(std::string_view path);

}  // namespace wqplat
