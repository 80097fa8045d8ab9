// Walking an archive's directory tree and finding file records by path.
#include <cstring>

#include "core/base/log_file.h"
#include "core/base/string_utils.h"
#include "core/base/tracked_allocator.h"
#include "core/files/archive_reader.h"
#include "core/files/archive_tables.h"
#include "core/files/plain_file.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Steps over both bytes of each double-byte character, so a trail byte equal to a backslash is not
// counted as a separator.
bool HasSeparator(const ArchiveState* state, const char* path) {
  for (; *path != '\0'; ++path) {
    if (IsLeadByte(path, static_cast<int>(state->charSetClass)) && path[1] != '\0') {
      ++path;
    } else if (IsSeparator(*path)) {
      return true;
    }
  }
  return false;
}

// The index-th record of the current directory, null past its end or when
// the tables are damaged.
const WqaFileRecord* CurrentDirectoryEntry(const ArchiveState* state, DWORD index) {
  const WqaDirectoryRecord* directory = GetArchiveDirectory(state, state->currentDirectory);
  return directory == nullptr ? nullptr : GetArchiveDirectoryEntry(state, directory, index);
}

// The first record of the current directory whose directory attribute is
// as asked and whose name matches.
const WqaFileRecord* FindInCurrentDirectory(const ArchiveState* state, const WqaSearchKey* key, bool directory) {
  const WqaFileRecord* record;
  // Stops at the first null, which is either the end of the directory or damage, so a damaged
  // table reads as not found.
  for (DWORD index = 0; (record = CurrentDirectoryEntry(state, index)) != nullptr; ++index) {
    const bool isDirectory = (record->attributes & WQA_ATTRIBUTE_DIRECTORY) != 0;
    if (isDirectory == directory && ArchiveNameMatches(state, record, key)) return record;
  }
  return nullptr;
}

// Enters each component of a path in turn (a leading separator starts at
// the root). On failure *failed points at the component that could not be
// entered and lastKey holds its search key.
int WalkArchivePath(ArchiveState* state, const char* path, int restoreOnFailure, WqaSearchKey* lastKey,
                    const char** failed) {
  const DWORD saved = state->currentDirectory;
  const char* component = path;
  // currentDirectory 0 is the root, the first record of the directory table.
  if (IsSeparator(*component)) {
    state->currentDirectory = 0;
    ++component;
  }
  while (*component != '\0') {
    int consumed = 0;
    // Each component becomes a search key, consumed gives its length, and the subdirectory with
    // that key is entered. A component that names a file, or nothing at all, fails here.
    if (MakeArchiveSearchName(state, component, &consumed, lastKey) != 0 ||
        EnterArchiveSubdirectory(state, lastKey) != 0) {
      // Without restore, the state stays in the last directory entered. FindArchiveFileRecord
      // relies on this to search the failed component's parent.
      if (restoreOnFailure) state->currentDirectory = saved;
      if (failed != nullptr) *failed = component;
      return -1;
    }
    component += consumed;
    // One separator after a component is skipped, so a path that ends in a separator still
    // succeeds once its last directory is entered.
    if (IsSeparator(*component)) ++component;
  }
  return 0;
}

}  // namespace

int MakeArchiveSearchName(const ArchiveState* state, const char* name, int* consumed, WqaSearchKey* key) {
  const int length = MakeWqaSearchKey(name, state->charSetClass, key);
  if (length < 0) return -1;
  if (consumed != nullptr) *consumed = length;
  return 0;
}

int EnterArchiveSubdirectory(ArchiveState* state, const WqaSearchKey* key) {
  const WqaFileRecord* record = FindInCurrentDirectory(state, key, true);
  // A directory record's data offset is that directory's own offset in the directory table. It is
  // checked before it becomes the current directory.
  if (record == nullptr || GetArchiveDirectory(state, record->dataOffset) == nullptr) return -1;
  state->currentDirectory = record->dataOffset;
  return 0;
}

int ChangeArchiveDirectory(ArchiveState* state, const char* path, int restoreOnFailure, WqaSearchKey* lastKey) {
  WaitArchiveLoad(state);
  // Only a whole path of "." or ".." is handled here; inside a longer path these go to the walk as
  // ordinary components.
  if (std::strcmp(path, ".") == 0) return 0;
  if (std::strcmp(path, "..") == 0) {
    const WqaDirectoryRecord* current = GetArchiveDirectory(state, state->currentDirectory);
    if (current == nullptr || current->parentOffset == WQA_NO_PARENT ||
        GetArchiveDirectory(state, current->parentOffset) == nullptr) {
      return -1;
    }
    state->currentDirectory = current->parentOffset;
    return 0;
  }
  WqaSearchKey key{};
  const int result = WalkArchivePath(state, path, restoreOnFailure, &key, nullptr);
  // The key of the last component tried is handed back even when the walk fails.
  if (lastKey != nullptr) *lastKey = key;
  return result;
}

const WqaFileRecord* FindArchiveFileRecord(const char* path, ArchiveState* state) {
  WaitArchiveLoad(state);
  const DWORD saved = state->currentDirectory;
  WqaSearchKey key;
  const WqaFileRecord* record = nullptr;
  // A name without separators is looked up among the files of the current directory only.
  if (!HasSeparator(state, path)) {
    if (MakeArchiveSearchName(state, path, nullptr, &key) == 0) record = FindInCurrentDirectory(state, &key, false);
  } else {
    const char* failed = nullptr;
    // The walk stops at the first component that is not a directory; it
    // names the file only when it is the path's last component.
    if (WalkArchivePath(state, path, 0, &key, &failed) != 0 && !HasSeparator(state, failed)) {
      // For "DATA\\IMG\\A.BMP", the walk enters DATA and IMG and fails at "A.BMP", which has no
      // separator, so IMG's file records are searched with its key. For "DATA\\X\\A.BMP" with no
      // X, the failed part "X\\A.BMP" still holds a separator and the result stays null.
      record = FindInCurrentDirectory(state, &key, false);
    }
  }
  // The current directory is put back whatever the outcome, so a lookup leaves it unchanged.
  state->currentDirectory = saved;
  return record;
}

DWORD GetArchiveRecordPackedSize(const ArchiveState* state, const WqaFileRecord* record) {
  // Records of archives before version 2 carry no packed size, so their data is treated as stored.
  return state->header.version < 2 ? WQA_STORED : record->packedSize;
}

int GetArchiveFileImage(ArchiveState* state, const char* path, DWORD* offset, DWORD* size) {
  const WqaFileRecord* record = FindArchiveFileRecord(path, state);
  if (record == nullptr) return -1;
  if (CheckArchiveFileExtent(state, record) != 0) return -1;
  // A record's data offset counts from the data area, so the header's data area offset is added to
  // give a position in the archive file or image.
  if (offset != nullptr) *offset = state->header.dataAreaOffset + record->dataOffset;
  if (size != nullptr) *size = record->size;
  return 0;
}

int UnpackArchiveRecord(const WqaFileRecord* record, const void* packed, DWORD packedSize, void* destination) {
  DWORD unpackedSize = 0;
  // An unpack that succeeds but yields a size other than the record's is treated as damage too.
  if (UnpackArchiveData(packed, packedSize, destination, record->size, &unpackedSize) != 0 ||
      unpackedSize != record->size) {
    return LogWrite("ＷＱＡファイル内の圧縮データが壊れています\n");
  }
  return 0;
}

int LoadArchiveFileData(ArchiveState* state, const WqaFileRecord* record, void* destination) {
  WaitArchiveLoad(state);
  // The extent is checked before anything is read or allocated, so start and the sizes below lie
  // within the archive.
  if (CheckArchiveFileExtent(state, record) != 0) return -1;
  const DWORD start = state->header.dataAreaOffset + record->dataOffset;
  const DWORD packedSize = GetArchiveRecordPackedSize(state, record);
  if (state->inMemory) {
    // An image in memory already has its key removed, so its bytes are unpacked or copied straight
    // out of it.
    if (packedSize != WQA_STORED) return UnpackArchiveRecord(record, state->image + start, packedSize, destination);
    if (record->size > 0) std::memcpy(destination, state->image + start, record->size);
    return 0;
  }
  // Streamed: packed bytes are read into a buffer of their own.
  BYTE* packed = nullptr;
  if (packedSize != WQA_STORED) {
    packed = static_cast<BYTE*>(TrackedAlloc(packedSize, "", 0));
    if (packed == nullptr) return LogWrite("ＷＱＡファイルの圧縮データ用メモリの確保に失敗しました\n");
  }
  // Stored data is read directly into destination. Packed data goes into the temporary buffer and
  // is unpacked from there, and that buffer is freed on every path below.
  int result = ReadArchiveBytes(static_cast<LONG>(start), packed != nullptr ? packed : destination,
                                packed != nullptr ? packedSize : record->size, state->key, state->file);
  if (result != 0) {
    result = LogWrite("ＷＱＡファイルの読み込みに失敗しました\n");
  } else if (packed != nullptr) {
    result = UnpackArchiveRecord(record, packed, packedSize, destination);
  }
  TrackedFree(packed);
  return result;
}
