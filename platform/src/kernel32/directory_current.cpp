// The process's current directory, in Windows form.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kernel32/file_errors.h"
#include "kernel32/path_caller_buffer.h"
#include "kernel32/path_mapping.h"
#include "kernel32/path_windows_form.h"
#include "kernel32/refusal_lines.h"
#include "platform/kernel32_file.h"

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string cwd;
  if (!wqplat::ReadCurrentFolder(&cwd)) return wqplat::FailWith(wqplat::FileErrorFromErrno(errno), DWORD{0});
  const DWORD result = wqplat::CopyToCallerBuffer(wqplat::LinuxPathToWindows(cwd), nBufferLength, lpBuffer);
  // A caller asking for the size passes no buffer; one that passed a buffer
  // too small has lost the folder, and a person is told in Linux terms.
  if (result >= nBufferLength && nBufferLength > 0 && lpBuffer != nullptr) {
    wqplat::TellCurrentDirectoryTooLong(cwd, nBufferLength);
  }
  return result;
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  wqplat::MappedPath path;
  if (DWORD error = wqplat::MapExistingWindowsPath(lpPathName, &path); error != ERROR_SUCCESS) {
    return wqplat::FailWith(error, FALSE);
  }
  if (chdir(path.linux_path.c_str()) != 0) {
    return wqplat::FailWith(errno == ENOTDIR ? ERROR_DIRECTORY : wqplat::FileErrorFromErrno(errno), FALSE);
  }
  return TRUE;
}
