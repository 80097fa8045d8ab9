// The lines that tell a person why a path or a file was refused.
#include "kernel32/refusal_lines.h"

#include <cstring>

#include "kernel32/debug_output.h"
#include "kernel32/path_windows_form.h"
#include "kernel32/text_encoding.h"
#include "platform/kernel32_base.h"
#include "platform/kernel32_file.h"

namespace wqplat {
namespace {

// Per thread, as the last error is: a reader thread's opens do not answer
// for the thread that asks.
thread_local bool open_failure_told = false;

// A refused file's line, which its open's caller need not repeat.
void TellOpenFailure(const std::string& line) {
  open_failure_told = true;
  WriteSystemLine(line);
}

// The Windows form is "C:" and the path with "\" separators, in code page
// 932; the limit moves by the difference between the two forms, so that it
// is told in the terms of the length told beside it.
std::size_t LinuxLimit(std::size_t linux_length, std::size_t windows_length, std::size_t windows_limit) {
  const std::size_t over = windows_length - windows_limit;
  return linux_length > over ? linux_length - over : 0;
}

// The Linux form of a Windows path of any length, and a limit on the
// Windows form's length moved into the same terms.
bool LinuxPathAndLimit(const char* windows_path, std::size_t windows_limit, std::string* linux_path,
                       std::size_t* limit) {
  WindowsPath parsed;
  if (windows_path == nullptr || ParseWindowsPathOfAnyLength(windows_path, &parsed) != ERROR_SUCCESS) return false;
  linux_path->clear();
  for (const std::string& component : parsed.components) *linux_path += "/" + Cp932ToUtf8(component);
  *limit = LinuxLimit(linux_path->size(), FormattedLength(parsed), windows_limit);
  return true;
}

}  // namespace

void TellCurrentDirectoryTooLong(const std::string& linux_folder, DWORD buffer_size) {
  const std::size_t windows_length = LinuxPathToWindows(linux_folder).size();
  const std::size_t limit = LinuxLimit(linux_folder.size(), windows_length, buffer_size - 1);
  WriteSystemLine("The current folder " + linux_folder + " is " + std::to_string(linux_folder.size()) +
                  " bytes long; this program works in folders of at most " + std::to_string(limit) + " bytes.");
}

void BeginFileOpenTelling() { open_failure_told = false; }

void TellPathTooLong(const char* windows_path) {
  std::string linux_path;
  std::size_t limit = 0;
  if (!LinuxPathAndLimit(windows_path, MAX_PATH - 1, &linux_path, &limit)) return;
  TellOpenFailure("Cannot open " + linux_path + ": its path is " + std::to_string(linux_path.size()) +
                  " bytes long; this program opens paths of at most " + std::to_string(limit) + " bytes.");
}

void TellUnreadable(const std::string& linux_path, int error) {
  TellOpenFailure("Cannot open " + linux_path + ": " + std::strerror(error) + ".");
}

}  // namespace wqplat

BOOL WqLastOpenFailureWasTold() { return wqplat::open_failure_told ? TRUE : FALSE; }

BOOL WqPathLengthAsShown(LPCSTR lpPath, DWORD dwLimit, LPDWORD lpLength, LPDWORD lpLimit) {
  std::string linux_path;
  std::size_t limit = 0;
  if (lpLength == nullptr || lpLimit == nullptr || !wqplat::LinuxPathAndLimit(lpPath, dwLimit, &linux_path, &limit)) {
    return FALSE;
  }
  *lpLength = static_cast<DWORD>(linux_path.size());
  *lpLimit = static_cast<DWORD>(limit);
  return TRUE;
}
