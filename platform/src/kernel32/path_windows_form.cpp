// Parsing and formatting Windows paths without touching the disk.
#include "kernel32/path_windows_form.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "kernel32/path_characters.h"
#include "kernel32/path_lookup_readings.h"
#include "kernel32/text_encoding.h"
#include "platform/kernel32_base.h"

namespace wqplat {
namespace {

// Appends the current directory's non-empty pieces, in code page 932, to `components`, reading the
// directory itself only when the caller passed none. False only when that reading fails.
bool CurrentDirectoryComponents(const std::string* current_folder, std::vector<std::string>* components) {
  std::string read;
  if (current_folder == nullptr) {
    if (!ReadCurrentFolder(&read)) return false;
    current_folder = &read;
  }
  for (std::string& piece : SplitPathComponents(Utf8ToCp932(*current_folder))) {
    if (!piece.empty()) components->push_back(std::move(piece));
  }
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDriveLetter(std::string_view text) { return text.size() >= 2 && text[1] == ':' && IsAsciiLetter(text[0]); }

}  // namespace

// Each call is counted. The stack buffer serves the common case.
bool ReadCurrentFolder(std::string* linux_folder) {
  CountCurrentFolderReading();
  char current[PATH_MAX];
  if (getcwd(current, sizeof current) != nullptr) {
    linux_folder->assign(current);
    return true;
  }
  // Any other failure, such as a current directory that was removed (ENOENT), is a plain failure,
  // with no second try.
  if (errno != ERANGE && errno != ENAMETOOLONG) return false;
  // Deeper than PATH_MAX: the C library finds it its own way.
  std::unique_ptr<char, decltype(&std::free)> long_folder(getcwd(nullptr, 0), &std::free);
  if (!long_folder) return false;
  linux_folder->assign(long_folder.get());
  return true;
}

// Relative unless a separator follows the optional drive: "foo", "C:" and "C:foo" depend on it,
// while "\foo" and "C:\foo" do not.
bool DependsOnCurrentDirectory(std::string_view path) {
  const std::string_view rest = HasDriveLetter(path) ? path.substr(2) : path;
  return rest.empty() || !IsPathSeparator(rest[0]);
}

DWORD ParseWindowsPath(const char* path, WindowsPath* out, const std::string* current_folder) {
  // strnlen stops at MAX_PATH, so overlong text is refused without scanning all of it. The
  // formatted length is checked again below, because a relative path grows once the current
  // directory is put in front.
  if (path != nullptr && strnlen(path, MAX_PATH) >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  WindowsPath result;
  if (DWORD error = ParseWindowsPathOfAnyLength(path, &result, current_folder); error != ERROR_SUCCESS) return error;
  if (FormattedLength(result) >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  *out = std::move(result);
  return ERROR_SUCCESS;
}

DWORD ParseWindowsPathOfAnyLength(const char* path, WindowsPath* out, const std::string* current_folder) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  std::string_view text(path);
  if (text.empty()) return ERROR_PATH_NOT_FOUND;

  std::string_view rest = text;
  if (HasDriveLetter(text)) {
    // Any drive other than C, in either case, is not found rather than invalid.
    if (text[0] != 'C' && text[0] != 'c') return ERROR_PATH_NOT_FOUND;
    rest = text.substr(2);
  } else if (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1])) {
    return ERROR_PATH_NOT_FOUND;  // network shares do not exist here
  }

  WindowsPath result;
  if (DependsOnCurrentDirectory(text) && !CurrentDirectoryComponents(current_folder, &result.components)) {
    return ERROR_PATH_NOT_FOUND;
  }
  std::vector<std::string> pieces = SplitPathComponents(rest);
  // An empty last piece marks a trailing separator. A path that splits into a single piece has
  // none.
  result.trailing_separator = pieces.size() > 1 && pieces.back().empty();
  for (std::string& piece : pieces) {
    if (piece.empty() || piece == ".") continue;
    // ".." at the root pops nothing, so "C:\..\a" becomes the single component "a".
    if (piece == "..") {
      if (!result.components.empty()) result.components.pop_back();
      continue;
    }
    result.components.push_back(std::move(piece));
  }
  *out = std::move(result);
  return ERROR_SUCCESS;
}

// One separator per component plus "C:", and a final backslash for the root or a trailing
// separator: {"a","bc"} gives 2+2+3 = 7 for "C:\a\bc", and no components gives 3 for "C:\".
std::size_t FormattedLength(const WindowsPath& path) {
  std::size_t length = 2;  // "C:"
  for (const std::string& component : path.components) length += 1 + component.size();
  return path.components.empty() || path.trailing_separator ? length + 1 : length;
}

std::string FormatWindowsPath(const WindowsPath& path) {
  std::string text;
  text.reserve(FormattedLength(path));
  text = "C:";
  for (const std::string& component : path.components) text.append("\\").append(component);
  if (path.components.empty() || path.trailing_separator) text += '\\';
  return text;
}

std::string LinuxPathToWindows(std::string_view linux_path) {
  WindowsPath path;
  // '/' never occurs inside a UTF-8 or Shift-JIS character, so a plain split is safe.
  std::string converted = Utf8ToCp932(linux_path);
  for (std::string& piece : SplitPathComponents(converted)) {
    if (!piece.empty()) path.components.push_back(std::move(piece));
  }
  return FormatWindowsPath(path);
}

// Steps one code page 932 character at a time, so a trail byte equal to a separator is not taken
// for one. Returns npos when there is no separator: for "a\b" it returns 2.
std::size_t FindAfterLastSeparator(std::string_view path) {
  std::size_t after = std::string_view::npos;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t length = Cp932CharLength(path, i);
    if (length == 1 && IsPathSeparator(path[i])) after = i + 1;
    i += length;
  }
  return after;
}

}  // namespace wqplat
