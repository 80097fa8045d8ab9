// Reading the current directory whole or not at all, for both file sets.
#include "core/files/current_directory.h"

#include "core/base/log_file.h"
#include "core/base/string_utils.h"
#include "platform/kernel32.h"

DWORD ReadCurrentDirectory(char* buffer, DWORD size) {
  const DWORD result = GetCurrentDirectoryA(size, buffer);
  if (result != 0 && result < size) return result;
  buffer[0] = '\0';
  char line[160];
  if (result == 0) {
    FormatString(line, sizeof(line), "カレントディレクトリを取得できませんでした\n");
  } else {
    // A buffer too small gets the size needed, terminator included.
    FormatString(line, sizeof(line), "カレントディレクトリのパスが長すぎます（%lu バイト、上限 %lu バイト）\n",
                 static_cast<unsigned long>(result - 1), static_cast<unsigned long>(size - 1));
  }
  LogWriteOrDebugOutput(line);
  return result;
}
