// Directory operations of the archive-aware set: the current directory,
// and searches over the disk or inside an archive on the pattern's path.
#include "core/base/tracked_allocator.h"
#include "core/files/current_directory.h"
#include "core/files/plain_file.h"
#include "core/files/vfs_archive_table.h"
#include "core/files/vfs_file.h"
#include "platform/kernel32.h"

namespace {

enum VfsFindKind : DWORD { kDiskSearch = 0, kArchiveSearch = 1 };

// Only one of diskSearch and archiveSearch is used, chosen by kind. For an archive search,
// archiveIndex holds a reference from SplitArchivePath that VfsFindClose releases.
struct VfsFind {
  DWORD kind;
  int archiveIndex;
  std::uintptr_t diskSearch;
  ArchiveSearch* archiveSearch;
};

// Null for the handle of a failed search.
VfsFind* AsFind(FindHandle find) { return find == INVALID_FIND_HANDLE ? nullptr : reinterpret_cast<VfsFind*>(find); }

}  // namespace

int VfsSetCurrentDir(const char* path) {
  SetCurrentDirectoryA(path);
  return 0;
}

int VfsGetCurrentDir(char* buffer) {
  const DWORD length = ReadCurrentDirectory(buffer, VFS_CURRENT_DIR_MAX_BYTES);
  // Success needs a length from 1 to 255, which leaves room for the terminating zero in the
  // 256-byte buffer.
  return length != 0 && length < VFS_CURRENT_DIR_MAX_BYTES ? 0 : -1;
}

FindHandle VfsFindFirst(const char* pattern, FileInfo* info) {
  auto* find = static_cast<VfsFind*>(TrackedAllocZero(sizeof(VfsFind), "", 0));
  if (find == nullptr) return INVALID_FIND_HANDLE;
  char innerPattern[MAX_PATH];
  // As in VfsOpen, a pattern under an archive is searched only inside that archive, and the disk
  // is not tried.
  if (SplitArchivePath(pattern, &find->archiveIndex, nullptr, innerPattern) == 0) {
    find->kind = kArchiveSearch;
    find->archiveSearch = ArchiveFindFirst(GetTableArchive(find->archiveIndex), innerPattern, info);
    if (find->archiveSearch != nullptr) return reinterpret_cast<FindHandle>(find);
    // Nothing matched in the archive, so its reference is given back before the search is freed.
    ReleaseArchiveReference(find->archiveIndex);
  } else {
    find->kind = kDiskSearch;
    find->diskSearch = PlainFindFirst(pattern, info);
    if (find->diskSearch != INVALID_FIND_HANDLE) return reinterpret_cast<FindHandle>(find);
  }
  // Reached only on failure. INVALID_FIND_HANDLE maps to null in AsFind, so next and close on it
  // return -1.
  TrackedFree(find);
  return INVALID_FIND_HANDLE;
}

int VfsFindNext(FindHandle handle, FileInfo* info) {
  VfsFind* find = AsFind(handle);
  if (find == nullptr) return -1;
  return find->kind == kArchiveSearch ? ArchiveFindNext(find->archiveSearch, info)
                                      : PlainFindNext(find->diskSearch, info);
}

int VfsFindClose(FindHandle handle) {
  VfsFind* find = AsFind(handle);
  if (find == nullptr) return -1;
  if (find->kind == kArchiveSearch) {
    ArchiveFindClose(find->archiveSearch);
    ReleaseArchiveReference(find->archiveIndex);
  } else {
    PlainFindClose(find->diskSearch);
  }
  TrackedFree(find);
  return 0;
}
