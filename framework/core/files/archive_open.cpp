// Opening and releasing archives: streamed from a file, loaded whole, or
// from an image in memory that is keyed in place while open.
#include <algorithm>
#include <cstring>

#include "core/base/tracked_allocator.h"
#include "core/files/archive_damage_line.h"
#include "core/files/archive_reader.h"
#include "core/files/archive_tables.h"
#include "core/files/plain_file.h"

namespace {

// These bytes are enough to test the magic and learn the version, and the version sets how long
// the rest of the header is.
constexpr DWORD kMagicBytes = 8;  // magic, version, table block size

// A zeroed state has no magic, so any state cleared by ClearArchiveState counts as closed.
bool IsArchiveOpen(const ArchiveState* state) { return state->header.magic == WQA_MAGIC; }

void TakeHeaderFields(ArchiveState* state) {
  // The code page is forced to 0 for headers older than version 4 before the character set class
  // is derived from it, and the current directory starts at the root.
  if (state->header.version < 4) state->header.codePage = 0;
  state->charSetClass = WqaCharSetClassFromCodePage(state->header.codePage);
  state->currentDirectory = 0;
}

// Reads the first bytes under the prepared key, then under the fall-back
// key; leaves the key that shows the magic in the state.
int ReadMagicFromFile(ArchiveState* state, const char* keyString, PlainFile* file) {
  MakeArchiveKey(keyString, state->key);
  // Each try reads from position 0, so the key is applied from its start.
  if (ReadArchiveBytes(0, &state->header, kMagicBytes, state->key, file) == 0 && state->header.magic == WQA_MAGIC) {
    return 0;
  }
  MakeFallbackArchiveKey(state->key);
  if (ReadArchiveBytes(0, &state->header, kMagicBytes, state->key, file) == 0 && state->header.magic == WQA_MAGIC) {
    return 0;
  }
  return -1;
}

// Closes the file of a failed open and leaves the state closed.
int FailOpen(ArchiveState* state, PlainFile* file, int result) {
  PlainFileClose(file);
  ClearArchiveState(state);
  return result;
}

// The header and the table block of an archive file, its PlainFile left
// open in the state. The table block is an allocation of its own.
int OpenHeaderAndTables(ArchiveState* state, const char* path, const char* keyString) {
  // An open state is refused rather than overwritten, since its file and buffers would be lost.
  if (IsArchiveOpen(state)) return -1;
  ClearArchiveState(state);
  PlainFile* file = PlainFileOpen(path, 0, 1, 1);
  if (file == nullptr) return -1;
  if (ReadMagicFromFile(state, keyString, file) != 0) {
    // The kind of damage is chosen from the file's size: a 0-byte file is empty, a 5-byte file is
    // cut short of the eight magic bytes, and a longer file without the magic is not a WQA
    // archive.
    TellDamagedArchive(path,
                       file->size == 0            ? kArchiveEmpty
                       : file->size < kMagicBytes ? kArchiveCut
                                                  : kArchiveNotWqa,
                       file->size);
    return FailOpen(state, file, -1);
  }
  if (state->header.version > WQA_HIGHEST_VERSION) {
    TellDamagedArchive(path, kArchiveNewerFormat, file->size);
    return FailOpen(state, file, -1);
  }
  // The rest of the header, whose length depends on the version, is read straight after the eight
  // bytes already in place. The whole header is then checked against the file's size before any
  // offset in it is used.
  if (ReadArchiveBytes(kMagicBytes, reinterpret_cast<BYTE*>(&state->header) + kMagicBytes,
                       WqaHeaderSize(state->header.version) - kMagicBytes, state->key, file) != 0 ||
      CheckArchiveHeader(&state->header, file->size) != 0) {
    // The log file keeps its line at every try; a person is told once,
    // with the archive's name.
    TellDamagedArchive(path, kArchiveCut, file->size);
    return FailOpen(state, file, LogDamagedArchiveToFile());
  }
  // tableBlockSize has already been checked against the file's size, so a damaged value cannot ask
  // for more than the file holds.
  state->tableBlock = static_cast<BYTE*>(TrackedAlloc(state->header.tableBlockSize, "", 0));
  if (state->tableBlock == nullptr) return FailOpen(state, file, -1);
  if (ReadArchiveBytes(static_cast<LONG>(state->header.tableBlockOffset), state->tableBlock,
                       state->header.tableBlockSize, state->key, file) != 0) {
    TellDamagedArchive(path, kArchiveCut, file->size);
    TrackedFree(state->tableBlock);
    return FailOpen(state, file, -1);
  }
  state->file = file;
  state->archiveSize = file->size;
  TakeHeaderFields(state);
  return 0;
}

// Runs once the whole-file read has completed: the file is closed, and the key is removed from the
// entire image starting at position 0. After this, data is read from memory.
void FinishArchiveLoad(ArchiveState* state) {
  PlainFileClose(state->file);
  state->file = nullptr;
  ApplyArchiveKey(state->imageSize, state->image, 0, state->key);
  state->loadPending = 0;
  state->inMemory = 1;
}

}  // namespace

int ReadArchiveBytes(LONG position, void* destination, DWORD count, const BYTE* key, PlainFile* file) {
  // With -1, the key is applied from the current file position, so bytes read in sequence are
  // unkeyed at their true offsets.
  if (position == -1) {
    position = PlainFileTell(file);
  } else if (PlainFileSeek(file, position, 0) != 0) {
    return -1;
  }
  // A zero count still seeks but reads nothing.
  if (count == 0) return 0;
  const size_t items = PlainFileReadWaited(destination, count, 1, file);
  if (items != 1) return -1;
  ApplyArchiveKey(count, destination, static_cast<DWORD>(position), key);
  return 0;
}

int OpenArchiveFileStreamed(ArchiveState* state, const char* path, const char* keyString) {
  return OpenHeaderAndTables(state, path, keyString);
}

int OpenArchiveFile(ArchiveState* state, const char* path, const char* keyString, int asynchronous) {
  if (OpenHeaderAndTables(state, path, keyString) != 0) return -1;
  // The whole file is read into the image, which keeps its key until FinishArchiveLoad removes it.
  // The table block read by OpenHeaderAndTables stays a separate allocation.
  state->imageSize = state->archiveSize;
  state->image = static_cast<BYTE*>(TrackedAlloc(state->imageSize, "", 0));
  if (state->image == nullptr || PlainFileSeek(state->file, 0, 0) != 0 ||
      PlainFileRead(state->image, state->imageSize, 1, state->file) != 1) {
    ReleaseArchiveState(state);
    return -1;
  }
  state->loadPending = 1;
  // The lookups, searches and loads here call WaitArchiveLoad before reading, so they only see the
  // finished image.
  if (!asynchronous) WaitArchiveLoad(state);
  return 0;
}

int OpenArchiveFromMemory(ArchiveState* state, void* image, DWORD size, const char* keyString) {
  if (IsArchiveOpen(state)) return -1;
  ClearArchiveState(state);
  BYTE* bytes = static_cast<BYTE*>(image);
  if (bytes == nullptr || size < WQA_HEADER_SIZE_V0) return LogDamagedArchive();
  BYTE start[kMagicBytes];
  WqaHeader header{};
  MakeArchiveKey(keyString, state->key);
  // For each try, only a copy of the first eight bytes is unkeyed, so the caller's image stays
  // unchanged until a key has shown the magic.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) MakeFallbackArchiveKey(state->key);
    std::memcpy(start, bytes, kMagicBytes);
    ApplyArchiveKey(kMagicBytes, start, 0, state->key);
    std::memcpy(&header, start, kMagicBytes);
    if (header.magic == WQA_MAGIC) break;
  }
  if (header.magic != WQA_MAGIC || header.version > WQA_HIGHEST_VERSION) {
    ClearArchiveState(state);
    return -1;
  }
  // From here the whole image is unkeyed in place. The failure path below applies the key again,
  // which restores the caller's bytes.
  ApplyArchiveKey(size, bytes, 0, state->key);
  // A version 4 header is longer than the check above allowed for.
  std::memcpy(&state->header, bytes, std::min(size, WqaHeaderSize(header.version)));
  if (CheckArchiveHeader(&state->header, size) != 0) {
    ApplyArchiveKey(size, bytes, 0, state->key);
    ClearArchiveState(state);
    return LogDamagedArchive();
  }
  state->image = bytes;
  // For an image in memory, the table block points into the image, so release does not free the
  // table block separately.
  state->tableBlock = bytes + state->header.tableBlockOffset;
  state->inMemory = 1;
  state->imageBorrowed = 1;
  state->imageSize = size;
  state->archiveSize = size;
  TakeHeaderFields(state);
  return 0;
}

int PollArchiveLoad(ArchiveState* state) {
  if (!state->loadPending) return 1;
  // Returns 0 while the file still reports work in progress. Once the file is idle, the load is
  // finished here and 1 is returned.
  if (PlainFileIdleCheck(state->file) == 0) return 0;
  FinishArchiveLoad(state);
  return 1;
}

BYTE* WaitArchiveLoad(ArchiveState* state) {
  if (state->loadPending) PlainFileWaitIdle(state->file);
  PollArchiveLoad(state);
  return state->inMemory ? state->image : nullptr;
}

int ReleaseArchiveState(ArchiveState* state) {
  if (!IsArchiveOpen(state)) return 0;
  WaitArchiveLoad(state);
  if (state->file != nullptr) PlainFileClose(state->file);
  // A borrowed image is keyed again to give the caller its bytes back. An owned image and its
  // separate table block are freed instead.
  if (state->imageBorrowed) {
    ApplyArchiveKey(state->imageSize, state->image, 0, state->key);
  } else {
    TrackedFree(state->image);
    TrackedFree(state->tableBlock);
  }
  ClearArchiveState(state);
  return 0;
}

int CloseArchive(ArchiveState* state) { return ReleaseArchiveState(state); }

void ClearArchiveState(ArchiveState* state) { std::memset(state, 0, sizeof(*state)); }
