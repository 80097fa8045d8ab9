// Bounds-checked reads of an archive's header, directories and names.
#include "core/files/archive_tables.h"

#include <cstring>

#include "core/base/log_file.h"

namespace {

constexpr char kDamagedArchiveLine[] = "ＷＱＡファイルのヘッダかテーブルが壊れています\n";

// True when [offset, offset + size) lies within limit bytes, without
// overflow.
bool FitsWithin(DWORD offset, DWORD size, DWORD limit) { return offset <= limit && size <= limit - offset; }

// Logs the damaged-archive line and returns a null of the record type asked for, so each accessor
// fails in one statement.
template <typename Record>
const Record* Damaged() {
  LogDamagedArchive();
  return nullptr;
}

}  // namespace

int LogDamagedArchive() { return LogWrite(kDamagedArchiveLine); }

int LogDamagedArchiveToFile() { return LogWriteFileOnly(kDamagedArchiveLine); }

int CheckArchiveHeader(const WqaHeader* header, DWORD archiveSize) {
  const DWORD headerSize = WqaHeaderSize(header->version);
  // The checks build on one another. Keeping dataAreaOffset at or below archiveSize stops the data
  // area size in CheckArchiveFileExtent from wrapping.
  if (archiveSize < headerSize) return -1;
  if (!FitsWithin(header->tableBlockOffset, header->tableBlockSize, archiveSize)) return -1;
  // The table block may not overlap the header.
  if (header->tableBlockOffset < headerSize) return -1;
  if (header->dataAreaOffset < headerSize || header->dataAreaOffset > archiveSize) return -1;
  // A size of 0 only requires the file table's start to lie within the block. This keeps
  // tableBlockSize - fileTableOffset in GetArchiveDirectoryEntry from wrapping.
  if (!FitsWithin(header->fileTableOffset, 0, header->tableBlockSize)) return -1;
  // The root's record, first of the directory table, must be there.
  if (!FitsWithin(header->directoryTableOffset, sizeof(WqaDirectoryRecord), header->tableBlockSize)) return -1;
  return 0;
}

const WqaDirectoryRecord* GetArchiveDirectory(const ArchiveState* state, DWORD offset) {
  const WqaHeader& header = state->header;
  // Directory offsets count from the start of the directory table. For example, with a 1000-byte
  // block and the table at 600, an offset is valid only while it and a whole record fit in the
  // remaining 400 bytes.
  const DWORD tableSize = header.tableBlockSize - header.directoryTableOffset;
  if (!FitsWithin(offset, sizeof(WqaDirectoryRecord), tableSize)) return Damaged<WqaDirectoryRecord>();
  return reinterpret_cast<const WqaDirectoryRecord*>(state->tableBlock + header.directoryTableOffset + offset);
}

const WqaFileRecord* GetArchiveDirectoryEntry(const ArchiveState* state, const WqaDirectoryRecord* directory,
                                              DWORD index) {
  if (index >= directory->fileCount) return nullptr;
  const WqaHeader& header = state->header;
  const DWORD recordSize = WqaFileRecordSize(header.version);
  const DWORD tableSize = header.tableBlockSize - header.fileTableOffset;
  // The 64-bit arithmetic means a large index or first offset cannot wrap round to a small offset
  // that would pass the check.
  const auto offset =
      static_cast<unsigned long long>(directory->firstFileOffset) + static_cast<unsigned long long>(index) * recordSize;
  if (offset + recordSize > tableSize) return Damaged<WqaFileRecord>();
  return reinterpret_cast<const WqaFileRecord*>(state->tableBlock + header.fileTableOffset + offset);
}

const WqaNameEntry* GetArchiveName(const ArchiveState* state, const WqaFileRecord* record, const BYTE** upperName,
                                   const char** writtenName) {
  const DWORD blockSize = state->header.tableBlockSize;
  const DWORD offset = record->nameOffset;
  if (!FitsWithin(offset, sizeof(WqaNameEntry), blockSize)) return Damaged<WqaNameEntry>();
  const auto* entry = reinterpret_cast<const WqaNameEntry*>(state->tableBlock + offset);
  // A name entry is its header, then wordCount four-byte words of upper-cased name, then the name
  // as written. written is where that second name starts, counted from the block's start.
  const auto written = static_cast<unsigned long long>(offset) + sizeof(WqaNameEntry) + entry->wordCount * 4ull;
  // An empty upper-cased name, or no byte left for the written name, is damage.
  if (entry->wordCount == 0 || written >= blockSize) return Damaged<WqaNameEntry>();
  const BYTE* writtenStart = state->tableBlock + written;
  // Each name must end in a zero within its own span (the words, then the rest of the block), so
  // callers can use string functions without reading past the block.
  if (std::memchr(entry + 1, 0, entry->wordCount * 4u) == nullptr ||
      std::memchr(writtenStart, 0, blockSize - written) == nullptr) {
    return Damaged<WqaNameEntry>();
  }
  if (upperName != nullptr) *upperName = reinterpret_cast<const BYTE*>(entry + 1);
  if (writtenName != nullptr) *writtenName = reinterpret_cast<const char*>(writtenStart);
  return entry;
}

int ArchiveNameMatches(const ArchiveState* state, const WqaFileRecord* record, const WqaSearchKey* key) {
  const BYTE* upperName = nullptr;
  const WqaNameEntry* entry = GetArchiveName(state, record, &upperName, nullptr);
  // Word count and byte sum are compared first, so most records are ruled out without comparing
  // names.
  if (entry == nullptr || entry->wordCount != key->wordCount || entry->byteSum != key->byteSum) return 0;
  return std::memcmp(upperName, key->name, key->wordCount * 4u) == 0 ? 1 : 0;
}

int CheckArchiveFileExtent(const ArchiveState* state, const WqaFileRecord* record) {
  const DWORD packedSize = GetArchiveRecordPackedSize(state, record);
  const DWORD bytes = packedSize == WQA_STORED ? record->size : packedSize;
  // dataAreaOffset was checked not to exceed the archive's size, so this subtraction cannot wrap.
  const DWORD dataAreaSize = state->archiveSize - state->header.dataAreaOffset;
  // The longest match (8,195 bytes) takes four code bytes: a size beyond
  // that ratio is damage, refused before anything is allocated for it.
  const bool packedSizeFits =
      packedSize == WQA_STORED ||
      (packedSize >= WQA_PACKED_HEADER_SIZE && record->size <= (packedSize - WQA_PACKED_HEADER_SIZE) * 2049ull);
  // For example, a packed size 4 bytes above the packed header allows up to 4 × 2049 = 8196
  // unpacked bytes. The 64-bit product cannot wrap.
  if (!packedSizeFits || !FitsWithin(record->dataOffset, bytes, dataAreaSize)) {
    return LogWrite("ＷＱＡファイル内のデータの位置が壊れています\n");
  }
  return 0;
}
