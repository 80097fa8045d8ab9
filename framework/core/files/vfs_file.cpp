// Files of the archive-aware set: the open-file table and the operations
// on its handles.
#include "core/files/vfs_file.h"

#include <algorithm>
#include <iterator>

#include "core/base/log_file.h"
#include "core/base/tracked_allocator.h"
#include "core/files/archive_file.h"
#include "core/files/open_failure.h"
#include "core/files/plain_file.h"
#include "core/files/vfs_archive_table.h"

namespace {

// The kind decides which members of VfsOpenFile are in use: plain for disk files, archiveIndex and
// archiveFile for files inside an archive.
enum VfsFileKind : DWORD { kDiskFile = 0, kArchiveFile = 1 };

struct VfsOpenFile {
  DWORD kind;
  PlainFile* plain;
  // The archive's slot in the archive table. It holds the reference taken by SplitArchivePath,
  // which VfsClose gives back.
  int archiveIndex;
  ArchiveFileState archiveFile;
};

// A null slot is free, and g_fileCount counts the slots that are not null. The full-table check in
// VfsOpen therefore guarantees that the search for a free slot finds one.
VfsOpenFile* g_files[VFS_MAX_OPEN_FILES];
int g_fileCount = 0;

VfsOpenFile* FileOf(FileHandle handle) {
  // The top four bits must carry the tag and the low 28 bits give the slot. Example: 0xF0000005 is
  // slot 5, while 0xE0000005 or slot 600 gives null, so the operations return -1.
  if ((handle & ~FileHandle{0x0FFFFFFF}) != VFS_HANDLE_TAG) return nullptr;
  const FileHandle slot = handle & 0x0FFFFFFF;
  return slot < VFS_MAX_OPEN_FILES ? g_files[slot] : nullptr;
}

}  // namespace

FileHandle VfsOpen(const char* path, int cache, int /*reserved*/, int asynchronous) {
  // A file missing from its archive is told by the line below.
  ForgetLastOpenFailure();
  if (g_fileCount == VFS_MAX_OPEN_FILES) {
    LogWrite("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  // The free slot is picked first but is only filled once the open succeeds, so every failure path
  // leaves the table unchanged.
  const int slot = static_cast<int>(std::find(std::begin(g_files), std::end(g_files), nullptr) - std::begin(g_files));
  auto* file = static_cast<VfsOpenFile*>(TrackedAllocZero(sizeof(VfsOpenFile), "", 0));
  if (file == nullptr) {
    LogWrite("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  char innerPath[MAX_PATH];
  // A nonzero result means no leading directory has an archive, or the full path could not be
  // made. The original path then goes to the disk.
  if (SplitArchivePath(path, &file->archiveIndex, nullptr, innerPath) != 0) {
    file->kind = kDiskFile;
    file->plain = PlainFileOpen(path, cache, 1, asynchronous);
    if (file->plain == nullptr) {
      TrackedFree(file);
      return 0;
    }
  } else {
    // The file must be inside the archive: the disk is not tried.
    file->kind = kArchiveFile;
    if (ArchiveFileOpen(&file->archiveFile, GetTableArchive(file->archiveIndex), innerPath, asynchronous) != 0) {
      LogWrite("ＷＱＡファイルの中に指定のファイルは見つかりませんでした\n");
      // Gives back the reference that SplitArchivePath took. Without this the count never reaches
      // 0, and ReleaseUnusedArchives would never free the archive.
      ReleaseArchiveReference(file->archiveIndex);
      TrackedFree(file);
      return 0;
    }
  }
  g_files[slot] = file;
  g_fileCount += 1;
  // Slot 3 gives 0xF0000003. A handle is never 0, so 0 can mark failure.
  return VFS_HANDLE_TAG | static_cast<FileHandle>(slot);
}

int VfsClose(FileHandle handle) {
  VfsOpenFile* file = FileOf(handle);
  if (file == nullptr) return -1;
  if (file->kind == kDiskFile) {
    PlainFileClose(file->plain);
  } else {
    ArchiveFileClose(&file->archiveFile);
    ReleaseArchiveReference(file->archiveIndex);
  }
  TrackedFree(file);
  // Clearing the slot keeps the handle away from freed memory. The next open may reuse the slot.
  g_files[handle & 0x0FFFFFFF] = nullptr;
  g_fileCount -= 1;
  return 0;
}

LONG VfsTell(FileHandle handle) {
  VfsOpenFile* file = FileOf(handle);
  if (file == nullptr) return -1;
  return file->kind == kDiskFile ? PlainFileTell(file->plain) : ArchiveFileTell(&file->archiveFile);
}

int VfsSeek(FileHandle handle, LONG offset, int origin) {
  VfsOpenFile* file = FileOf(handle);
  if (file == nullptr) return -1;
  return file->kind == kDiskFile ? PlainFileSeek(file->plain, offset, origin)
                                 : ArchiveFileSeek(&file->archiveFile, offset, origin);
}

std::int64_t VfsRead(void* destination, std::size_t itemSize, std::size_t count, FileHandle handle) {
  VfsOpenFile* file = FileOf(handle);
  if (file == nullptr) return -1;
  // This returns before the division below, which would otherwise divide by zero.
  if (itemSize == 0) return 0;
  if (file->kind == kDiskFile)
    return static_cast<std::int64_t>(PlainFileRead(destination, itemSize, count, file->plain));
  // A partial last item is consumed but not counted.
  const auto bytes = static_cast<DWORD>(std::min<unsigned long long>(
      static_cast<unsigned long long>(itemSize) * std::min<std::size_t>(count, 0xFFFFFFFFu), 0xFFFFFFFFu));
  // The byte count is itemSize times count, capped at 32 bits. Example: item size 4, count 3, with
  // 10 bytes left: 10 bytes are read and 2 is returned.
  return ArchiveFileRead(&file->archiveFile, destination, bytes) / itemSize;
}

int VfsEof(FileHandle handle) {
  VfsOpenFile* file = FileOf(handle);
  if (file == nullptr) return -1;
  return file->kind == kDiskFile ? PlainFileEof(file->plain) : ArchiveFileEof(&file->archiveFile);
}

int VfsIdleCheck(FileHandle handle) {
  VfsOpenFile* file = FileOf(handle);
  if (file == nullptr) return -1;
  return file->kind == kDiskFile ? PlainFileIdleCheck(file->plain) : ArchiveFileIdleCheck(&file->archiveFile);
}

int GetVfsFileKind(FileHandle handle) {
  VfsOpenFile* file = FileOf(handle);
  return file == nullptr ? -1 : static_cast<int>(file->kind);
}
