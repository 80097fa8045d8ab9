// Directory searches inside an archive, with the archive's own name
// pattern matcher.
#include <cstring>

#include "core/base/string_utils.h"
#include "core/base/tracked_allocator.h"
#include "core/files/archive_reader.h"
#include "core/files/archive_tables.h"

namespace {

enum : DWORD { kDotEntry = 0, kDotDotEntry = 1, kFirstRecordEntry = 2 };

// True when byte starts a double-byte character in the archive's character set. The test that the
// next byte is not the terminator keeps a lone lead byte at a string's end from making callers
// step past the terminator.
bool IsLead(const ArchiveState* state, const char* byte) {
  return byte[1] != '\0' && IsLeadByte(byte, static_cast<int>(state->charSetClass));
}

void FillDotEntry(FileInfo* info, const char* name) {
  std::memset(info, 0, sizeof(*info));
  StringCopy(info->name, name);
  info->directory = 1;
}

// Fills a search result from a file record. It uses the name as written in the archive, not the
// upper-cased form that is used for matching.
void FillRecordEntry(FileInfo* info, const WqaFileRecord* record, const char* writtenName) {
  std::memset(info, 0, sizeof(*info));
  StringCopy(info->name, writtenName);
  info->directory = (record->attributes & WQA_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  info->sizeLow = record->size;
  // Copied out of the packed record, which may be unaligned.
  const FILETIME creationTime = record->creationTime;
  const FILETIME writeTime = record->writeTime;
  FileTimeToDate(&creationTime, info->creationDate);
  FileTimeToDate(&writeTime, info->lastWriteDate);
}

}  // namespace

// Scans the whole path and keeps the position just after the last separator, stepping over each
// double-byte pair so a trail byte equal to a backslash is not taken as one. For example,
// "DATA\\*.BMP" gives the directory "DATA\\" and the name "*.BMP", and "C:A.BMP" gives "C:" and
// "A.BMP". memmove lets either output be the path's own buffer.
void SplitFileName(const ArchiveState* state, const char* path, char* name, char* directory) {
  const char* nameStart = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (IsLead(state, p)) {
      ++p;
    } else if (*p == '\\' || *p == '/' || *p == ':') {
      nameStart = p + 1;
    }
  }
  if (directory != nullptr) {
    std::memmove(directory, path, static_cast<size_t>(nameStart - path));
    directory[nameStart - path] = '\0';
  }
  if (name != nullptr) std::memmove(name, nameStart, std::strlen(nameStart) + 1);
}

// Compares byte by byte: '?' takes one byte, and a double-byte pattern character must match both
// of its bytes. Tracing "*.BMP" against "A.BMP": the star run is skipped, the name advances to its
// '.', and the rest matches up to both terminators, giving 0. Against "A.B.BMP", the name stops at
// the first '.', and "MP" then meets ".BMP", giving -1.
int MatchFileNamePattern(const char* name, const char* pattern, const ArchiveState* state) {
  for (;;) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      // A trailing run of stars matches whatever is left of the name.
      if (*pattern == '\0') return 0;
      // No backtracking: the run ends at the first occurrence of the
      // pattern's next byte.
      while (*name != '\0' && *name != *pattern) name += IsLead(state, name) ? 2 : 1;
      if (*name == '\0') return -1;
      continue;
    }
    if (*pattern == '\0') return *name == '\0' ? 0 : -1;
    if (*name == '\0') return -1;
    if (IsLead(state, pattern)) {
      if (name[0] != pattern[0] || name[1] != pattern[1]) return -1;
      name += 2;
      pattern += 2;
      continue;
    }
    if (*pattern != '?' && *pattern != *name) return -1;
    ++name;
    ++pattern;
  }
}

ArchiveSearch* ArchiveFindFirst(ArchiveState* state, const char* pattern, FileInfo* info) {
  WaitArchiveLoad(state);
  if (std::strlen(pattern) >= MAX_PATH) return nullptr;
  char directoryPart[MAX_PATH];
  char namePart[MAX_PATH];
  // Both parts are upper-cased because ArchiveFindNext matches the pattern against each record's
  // upper-cased name.
  SplitFileName(state, pattern, namePart, directoryPart);
  StringToUpperMB(directoryPart);
  StringToUpperMB(namePart);
  DWORD searched = state->currentDirectory;
  // The directory is entered with restore-on-failure, and the current directory is then put back.
  // A search therefore never moves the archive's current directory; only the searched directory's
  // offset is kept in the search.
  if (directoryPart[0] != '\0') {
    const DWORD saved = state->currentDirectory;
    if (ChangeArchiveDirectory(state, directoryPart, 1, nullptr) != 0) return nullptr;
    searched = state->currentDirectory;
    state->currentDirectory = saved;
  }
  // The zeroed allocation starts nextIndex at 0, the "." entry.
  auto* search = static_cast<ArchiveSearch*>(TrackedAllocZero(sizeof(ArchiveSearch), "", 0));
  if (search == nullptr) return nullptr;
  search->archive = state;
  StringCopy(search->pattern, namePart);
  search->directory = searched;
  // A search that finds nothing is freed here, so a caller only ever holds a search that already
  // has a first result.
  if (ArchiveFindNext(search, info) != 0) {
    TrackedFree(search);
    return nullptr;
  }
  return search;
}

int ArchiveFindNext(ArchiveSearch* search, FileInfo* info) {
  const ArchiveState* state = search->archive;
  const WqaDirectoryRecord* directory = GetArchiveDirectory(state, search->directory);
  if (directory == nullptr) return -1;
  for (;;) {
    // The index advances before any skip, so each call resumes after the entry it last returned.
    // Index 3, for example, is the directory's second file record.
    const DWORD entry = search->nextIndex++;
    // ".." is listed only when the directory has a parent. At the root, index 1 falls through to
    // the skip below.
    if (entry == kDotEntry || (entry == kDotDotEntry && directory->parentOffset != WQA_NO_PARENT)) {
      const char* dotName = entry == kDotEntry ? "." : "..";
      if (MatchFileNamePattern(dotName, search->pattern, state) != 0) continue;
      if (info != nullptr) FillDotEntry(info, dotName);
      return 0;
    }
    if (entry < kFirstRecordEntry) continue;
    const WqaFileRecord* record = GetArchiveDirectoryEntry(state, directory, entry - kFirstRecordEntry);
    // Null past the last record ends the search with -1, and damage to the tables ends it the same
    // way.
    if (record == nullptr) return -1;
    const BYTE* upperName = nullptr;
    const char* writtenName = nullptr;
    if (GetArchiveName(state, record, &upperName, &writtenName) == nullptr) return -1;
    // A name the file information cannot hold is passed over, as the
    // system's own searches do, rather than listed cut short.
    if (std::strlen(writtenName) >= sizeof(info->name)) continue;
    if (MatchFileNamePattern(reinterpret_cast<const char*>(upperName), search->pattern, state) != 0) continue;
    if (info != nullptr) FillRecordEntry(info, record, writtenName);
    return 0;
  }
}

int ArchiveFindClose(ArchiveSearch* search) {
  TrackedFree(search);
  return 0;
}
