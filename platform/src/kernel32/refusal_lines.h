// The system's own stderr lines for a path or a file it refuses, told in
// the Linux terms a person at the terminal sees (`pwd`, `ls -l`), where the
// program itself only gets a Windows error code.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace wqplat {

// The current folder did not fit the caller's buffer of `buffer_size`
// bytes: its Linux length and the longest Linux folder that would fit.
void TellCurrentDirectoryTooLong(const std::string& linux_folder, DWORD buffer_size);

// Starts an open of a file by name on this thread: nothing told of it yet
// (see WqLastOpenFailureWasTold).
void BeginFileOpenTelling();

// A file named by a path whose full form passes MAX_PATH: its Linux path,
// its length and the longest that would be opened, in the same terms.
void TellPathTooLong(const char* windows_path);

// A file that is there but could not be opened for reading: the reason.
void TellUnreadable(const std::string& linux_path, int error);

}  // namespace wqplat
