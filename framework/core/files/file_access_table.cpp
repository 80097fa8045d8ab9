// The file-access table and its two sets of operations.
#include "core/files/file_access_table.h"

#include "core/files/vfs_file.h"

namespace {

// Bound by position to the table's fields in the order open, close, tell, seek, read, eof, idle
// check, set and get current directory, find first, next and close, the same order the plain set
// uses.
constexpr FileAccessTable kArchiveAwareSet = {
    VfsOpen,      VfsClose,         VfsTell,          VfsSeek,      VfsRead,     VfsEof,
    VfsIdleCheck, VfsSetCurrentDir, VfsGetCurrentDir, VfsFindFirst, VfsFindNext, VfsFindClose,
};

// Holds the archive-aware set from the start, so files can be read before
// start-up.
FileAccessTable g_table = kArchiveAwareSet;
// Read only when SetupFileAccessTable is given null, so changing it has no effect until the next
// such call.
bool g_plainFilesOnly = false;

}  // namespace

// Each wrapper calls through whichever set g_table holds at the time of the call, so switching
// sets while files are open hands their handles to the other set's functions.
FileHandle FileAccessOpen(const char* path, int cache, int reserved, int asynchronous) {
  return g_table.open(path, cache, reserved, asynchronous);
}
int FileAccessClose(FileHandle file) { return g_table.close(file); }
LONG FileAccessTell(FileHandle file) { return g_table.tell(file); }
int FileAccessSeek(FileHandle file, LONG offset, int origin) { return g_table.seek(file, offset, origin); }
std::int64_t FileAccessRead(void* destination, std::size_t itemSize, std::size_t count, FileHandle file) {
  return g_table.read(destination, itemSize, count, file);
}
int FileAccessEof(FileHandle file) { return g_table.eof(file); }
int FileAccessIdleCheck(FileHandle file) { return g_table.idleCheck(file); }

// The address of g_table itself, so a caller holding it sees later replacements; the directory and
// find operations are reached only through it.
const FileAccessTable* GetFileAccessTable() { return &g_table; }

// A null table picks a built-in set by the flag: after SetPlainFilesOnly(1), a null argument
// installs the plain set. The table is copied, so the caller's table need not outlive the call.
int SetupFileAccessTable(const FileAccessTable* table) {
  if (table == nullptr) table = g_plainFilesOnly ? GetPlainFileSet() : GetArchiveAwareFileSet();
  g_table = *table;
  return 0;
}

void SetPlainFilesOnly(int on) { g_plainFilesOnly = on != 0; }

const FileAccessTable* GetArchiveAwareFileSet() { return &kArchiveAwareSet; }
