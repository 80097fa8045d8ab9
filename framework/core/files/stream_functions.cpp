// The stream tables for files and for blocks of memory.
#include "core/files/stream_functions.h"

#include "core/files/stream_memory.h"

namespace {

// Bound by position to the tell, seek, read, eof, idle check and close fields; each call goes
// through the file-access table installed at that time.
constexpr StreamFunctionTable kFileStreamFunctions = {
    FileAccessTell, FileAccessSeek, FileAccessRead, FileAccessEof, FileAccessIdleCheck, FileAccessClose,
};

constexpr StreamFunctionTable kMemoryStreamFunctions = {
    MemoryStreamTell, MemoryStreamSeek, MemoryStreamRead, MemoryStreamEof, MemoryStreamIdleCheck, CloseMemoryStream,
};

}  // namespace

// Both tables are constants, shared by every caller.
const StreamFunctionTable* GetFileStreamFunctions() { return &kFileStreamFunctions; }
const StreamFunctionTable* GetMemoryStreamFunctions() { return &kMemoryStreamFunctions; }
