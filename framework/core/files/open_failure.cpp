// The cause of the last failed open of a disk file.
#include "core/files/open_failure.h"

#include "platform/kernel32.h"

namespace {

DWORD g_lastOpenError = 0;

}  // namespace

void NoteFileOpenResult(DWORD error) { g_lastOpenError = error; }

bool LastOpenFailureWasTold() {
  return g_lastOpenError == ERROR_FILENAME_EXCED_RANGE || g_lastOpenError == ERROR_ACCESS_DENIED;
}
