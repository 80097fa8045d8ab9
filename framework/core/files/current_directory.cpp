// Reading the current directory whole or not at all, for both file sets.
#include "core/files/current_directory.h"

#include "core/base/log_file.h"
#include "platform/kernel32.h"

DWORD ReadCurrentDirectory(char* buffer, DWORD size) {
  const DWORD result = GetCurrentDirectoryA(size, buffer);
  if (result != 0 && result < size) return result;
  buffer[0] = '\0';
  if (result == 0) {
    LogWriteOrDebugOutput("カレントディレクトリを取得できませんでした\n");
    return result;
  }
  // A buffer too small gets the size needed, terminator included. The
  // system has told a person the folder's length and the limit in the terms
  // of the Linux path; the log file gets them in the program's terms.
  LogWriteFormatFileOnly("カレントディレクトリのパスが長すぎます（%lu バイト、上限 %lu バイト）",
                         static_cast<unsigned long>(result - 1), static_cast<unsigned long>(size - 1));
  return result;
}
