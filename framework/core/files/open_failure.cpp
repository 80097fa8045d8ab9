// Whether the last failed open of a disk file was told by the system.
#include "core/files/open_failure.h"

#include "platform/kernel32.h"

namespace {

// Per thread: a reader thread may open files while the caller's thread asks.
thread_local bool g_lastOpenFailureTold = false;

}  // namespace

void ForgetLastOpenFailure() { g_lastOpenFailureTold = false; }

void NoteFileOpenResult(bool opened) { g_lastOpenFailureTold = !opened && WqLastOpenFailureWasTold(); }

bool LastOpenFailureWasTold() { return g_lastOpenFailureTold; }
