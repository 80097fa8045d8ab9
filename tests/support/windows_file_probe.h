// Asking the platform's file calls about a Windows path, for the path
// lookup tests: whether it names an entry, and a small file's contents.
#pragma once

#include <string>

#include "platform/kernel32_file.h"

namespace wqtest {

inline bool WindowsPathExists(const std::string& windows_path) {
  return GetFileAttributesA(windows_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The whole (small) file, or "" when it cannot be opened.
inline std::string ReadWholeWindowsFile(const std::string& windows_path) {
  HANDLE file = CreateFileA(windows_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  char bytes[64];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes, sizeof bytes, &read, nullptr);
  CloseHandle(file);
  return ok ? std::string(bytes, read) : "";
}

}  // namespace wqtest
