/*
 * Lays out a keyed WQA archive image from an in-memory tree, and writes files through a temporary
 * file that is renamed over the target. ImageBuilder walks the tree breadth first and fills four
 * buffers: name entries, file records, directory records and file data. Finish then joins them
 * behind a header and applies the archive key over the whole image. Each child's name entry must
 * be added just before its record, because AddRecord takes the name offset from lastNameOffset_.
 * Every offset and size is checked against the 32-bit limit as it is made.
 */
#include "wqa_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <stdexcept>

#include "lz_compressor.h"

namespace wqa {
namespace {

constexpr std::uint32_t kCodePage = 932;

// Copies the object's raw bytes; a size smaller than the struct cuts headers and records to the
// length the chosen version uses.
template <typename Record>
void AppendBytes(std::vector<std::uint8_t>& out, const Record& record, std::size_t size = sizeof(Record)) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  out.insert(out.end(), bytes, bytes + size);
}

// Splits the 64-bit tick count into its low and high DWORD halves.
FILETIME ToFileTime(std::uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The format stores offsets and sizes as DWORD, so anything above 0xFFFFFFFF throws here rather
// than wrapping, e.g. 0x100000000 would otherwise become 0.
DWORD CheckedOffset(std::size_t offset) {
  if (offset > 0xFFFFFFFFu) throw std::runtime_error("archive too large: the format holds 4 GB at most");
  return static_cast<DWORD>(offset);
}

class ImageBuilder {
 public:
  // Only version 4 derives a character set class from the code page; older versions use 0.
  explicit ImageBuilder(const WriteOptions& options)
      : options_(options),
        charSetClass_(options.version >= 4 ? WqaCharSetClassFromCodePage(kCodePage) : 0),
        recordSize_(WqaFileRecordSize(options.version)) {}

  std::vector<std::uint8_t> Build(const TreeEntry& root) {
    // The root gets directory record 0 with no parent and no file record of its own. pending is
    // first in, first out, so each directory's children get a contiguous run of file records
    // before any grandchild is laid out.
    std::deque<std::pair<const TreeEntry*, std::size_t>> pending{{&root, AddDirectory(WQA_NO_PARENT, WQA_NO_PARENT)}};
    while (!pending.empty()) {
      auto [directory, index] = pending.front();
      pending.pop_front();
      // fileCount counts every child, because folders get file records too.
      directories_[index].fileCount = CheckedOffset(directory->children.size());
      directories_[index].firstFileOffset = CheckedOffset(files_.size());
      std::set<std::string> keys;
      for (const TreeEntry& child : directory->children) {
        // A name whose search key was already used in this directory is refused; going by the
        // message, that happens to names differing only in letter case.
        if (!keys.insert(AddName(child.name)).second) {
          throw std::runtime_error("two names differ only in letter case: " + child.name);
        }
        if (child.directory) {
          // A child folder links both ways: its directory record holds the byte offset of its file
          // record (next in files_) and of its parent's directory record. Its file record's
          // dataOffset points back at the directory record, e.g. childIndex 3 gives 3 *
          // sizeof(WqaDirectoryRecord).
          const std::size_t childIndex =
              AddDirectory(CheckedOffset(files_.size()), CheckedOffset(index * sizeof(WqaDirectoryRecord)));
          AddRecord(child, CheckedOffset(childIndex * sizeof(WqaDirectoryRecord)), 0, WQA_STORED);
          pending.emplace_back(&child, childIndex);
        } else {
          AddFile(child);
        }
      }
    }
    return Finish();
  }

 private:
  std::size_t AddDirectory(DWORD ownRecordOffset, DWORD parentOffset) {
    directories_.push_back(WqaDirectoryRecord{ownRecordOffset, parentOffset, 0, 0});
    return directories_.size() - 1;
  }

  // Appends the name entry; returns its search key bytes, which must be
  // unique within a directory.
  std::string AddName(const std::string& name) {
    WqaSearchKey key;
    const int length = MakeWqaSearchKey(name.c_str(), charSetClass_, &key);
    // Dot entries, empty names, and names whose key length differs from their byte count are
    // refused.
    if (name.empty() || name == "." || name == ".." || length < 0 || static_cast<std::size_t>(length) != name.size()) {
      throw std::runtime_error("name cannot be stored in an archive: \"" + name + "\"");
    }
    // The entry is a word count and byte sum, the key in whole 4-byte words, then the name as
    // written and a terminating zero.
    lastNameOffset_ = CheckedOffset(names_.size());
    AppendBytes(names_, WqaNameEntry{key.wordCount, key.byteSum});
    names_.insert(names_.end(), key.name, key.name + key.wordCount * 4);
    names_.insert(names_.end(), name.begin(), name.end());
    names_.push_back(0);
    return std::string(reinterpret_cast<const char*>(key.name), key.wordCount * 4);
  }

  void AddRecord(const TreeEntry& entry, DWORD dataOffset, DWORD size, DWORD packedSize) {
    WqaFileRecord record{};
    record.nameOffset = lastNameOffset_;
    record.attributes = entry.directory ? WQA_ATTRIBUTE_DIRECTORY : 0;
    record.creationTime = ToFileTime(entry.creationTime);
    // The tree carries no access time, so the write time stands in for it.
    record.accessTime = ToFileTime(entry.writeTime);
    record.writeTime = ToFileTime(entry.writeTime);
    record.dataOffset = dataOffset;
    record.size = size;
    record.packedSize = packedSize;
    AppendBytes(files_, record, recordSize_);
  }

  void AddFile(const TreeEntry& file) {
    const DWORD size = CheckedOffset(file.data.size());
    // Data offsets are relative to the data area, which starts right after the header.
    const DWORD offset = CheckedOffset(data_.size());
    if (options_.pack && options_.version >= 2) {
      std::vector<std::uint8_t> packed = PackArchiveData(file.data);
      // Packed data is kept only when strictly smaller, so a file that packs to its own size or
      // more is stored as is.
      if (packed.size() < file.data.size()) {
        data_.insert(data_.end(), packed.begin(), packed.end());
        AddRecord(file, offset, size, CheckedOffset(packed.size()));
        return;
      }
    }
    data_.insert(data_.end(), file.data.begin(), file.data.end());
    AddRecord(file, offset, size, WQA_STORED);
  }

  std::vector<std::uint8_t> Finish() {
    const DWORD headerSize = WqaHeaderSize(options_.version);
    WqaHeader header{};
    header.magic = WQA_MAGIC;
    header.version = static_cast<WORD>(options_.version);
    // Table offsets are relative to the table block: names at 0, then file records, then directory
    // records.
    header.fileTableOffset = CheckedOffset(names_.size());
    header.directoryTableOffset = CheckedOffset(names_.size() + files_.size());
    header.tableBlockSize =
        CheckedOffset(names_.size() + files_.size() + directories_.size() * sizeof(WqaDirectoryRecord));
    header.dataAreaOffset = headerSize;
    // The image is header, data area, then table block, so the tables begin where the data ends.
    header.tableBlockOffset = CheckedOffset(headerSize + data_.size());
    header.codePage = options_.version >= 4 ? kCodePage : 0;
    // Checks that the end of the image fits a DWORD, which also makes the size cast passed to
    // ApplyArchiveKey exact.
    CheckedOffset(std::size_t{header.tableBlockOffset} + header.tableBlockSize);

    std::vector<std::uint8_t> image;
    image.reserve(header.tableBlockOffset + header.tableBlockSize);
    AppendBytes(image, header, headerSize);
    image.insert(image.end(), data_.begin(), data_.end());
    image.insert(image.end(), names_.begin(), names_.end());
    image.insert(image.end(), files_.begin(), files_.end());
    for (const WqaDirectoryRecord& directory : directories_) AppendBytes(image, directory);
    // The key covers every byte of the image, header included, starting from position 0.
    ApplyArchiveKey(static_cast<DWORD>(image.size()), image.data(), 0, options_.key.data());
    return image;
  }

  // Held by reference, so the builder must not outlive the options it was given.
  const WriteOptions& options_;
  const DWORD charSetClass_;
  const DWORD recordSize_;
  std::vector<std::uint8_t> names_;
  std::vector<std::uint8_t> files_;
  std::vector<WqaDirectoryRecord> directories_;
  std::vector<std::uint8_t> data_;
  DWORD lastNameOffset_ = 0;
};

}  // namespace

ArchiveKey KeyForArchive(const std::string& keyString) {
  ArchiveKey key;
  if (keyString.empty()) {
    MakeFallbackArchiveKey(key.data());
  } else {
    MakeArchiveKey(keyString.c_str(), key.data());
  }
  return key;
}

std::vector<std::uint8_t> BuildArchiveImage(const TreeEntry& root, const WriteOptions& options) {
  // Version 2 cannot be written, although packing is allowed from version 2 on.
  if (options.version != 1 && options.version != 3 && options.version != 4) {
    throw std::runtime_error("archive version must be 1, 3 or 4");
  }
  return ImageBuilder(options).Build(root);
}

void WriteFileReplacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  // mkstemp replaces the XXXXXX in place with a unique name in the target's folder, so the later
  // rename stays within one file system.
  std::string temporary = target.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0)
    throw std::runtime_error("cannot create a temporary file beside " + target.string() + ": " + std::strerror(errno));
  // mkstemp makes the file private; an archive is an ordinary data file.
  fchmod(fd, 0644);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    // A write interrupted by a signal is retried; a zero-byte write or any other error ends the
    // loop, and completeness is judged afterwards.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // A write that stops short fails even when it left errno at 0 (a zero-byte
  // write), so a truncated archive never replaces the old one.
  const bool complete = written == bytes.size();
  // errno is captured now, before fsync or close can overwrite it.
  const int writeError = complete ? 0 : (errno != 0 ? errno : EIO);
  const bool synced = complete && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  // Short-circuiting means rename runs only after a complete write, a successful fsync and a
  // successful close.
  if (!complete || !synced || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    // After a complete write, the reason comes from errno as left by whichever later step failed.
    const std::string reason = std::strerror(writeError != 0 ? writeError : errno);
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + target.string() + ": " + reason);
  }
}

}  // namespace wqa
