// The share-mode table of this process's open files.
#include "kernel32/file_sharing.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel32_file.h"

namespace wqplat {
namespace {

// Only these three bits take part when access and share masks are compared.
constexpr DWORD kShareBits = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One open of a file: its lease id, its access as FILE_SHARE_* bits, and the share mode it allows.
struct Holder {
  std::uint64_t id;
  DWORD access;
  DWORD share;
};

struct ShareTable {
  std::mutex mutex;
  // Holders are grouped by file identity, and a file's entry is erased once its last holder
  // leaves.
  std::map<FileIdentity, std::vector<Holder>> holders;
  // Ids start at 1 because 0 marks a lease that releases nothing.
  std::uint64_t next_id = 1;
};

ShareTable& Table() {
  static ShareTable* table = new ShareTable;  // outlives static destructors
  return *table;
}

// Two opens clash if the new access is outside the held share mode, or the held access is outside
// the new share mode. For example, a holder reading with share FILE_SHARE_READ clashes with a new
// writer, since FILE_SHARE_WRITE & ~FILE_SHARE_READ is nonzero.
bool Clashes(const Holder& held, DWORD access, DWORD share) {
  return (access & ~held.share & kShareBits) != 0 || (held.access & ~share & kShareBits) != 0;
}

}  // namespace

// Turns GENERIC access into FILE_SHARE_* bits so it can be compared against share modes.
DWORD ShareAccessFromDesired(DWORD desired_access) {
  DWORD access = 0;
  if (desired_access & GENERIC_READ) access |= FILE_SHARE_READ;
  if (desired_access & GENERIC_WRITE) access |= FILE_SHARE_WRITE;
  return access;
}

std::optional<ShareLease> ShareLease::Acquire(FileIdentity file, DWORD access, DWORD share) {
  ShareTable& table = Table();
  std::lock_guard lock(table.mutex);
  // An id is drawn even for opens that are not recorded, so each lease has its own id.
  std::uint64_t id = table.next_id++;
  // An open without data access (attributes only) neither clashes nor restricts.
  if ((access & kShareBits) == 0) return ShareLease(file, id);
  std::vector<Holder>& holders = table.holders[file];
  for (const Holder& held : holders) {
    if (Clashes(held, access, share)) return std::nullopt;
  }
  holders.push_back({id, access, share});
  return ShareLease(file, id);
}

// A moved-from lease keeps id 0, so its destructor releases nothing.
ShareLease::ShareLease(ShareLease&& other) noexcept : file_(other.file_), id_(other.id_) { other.id_ = 0; }

ShareLease::~ShareLease() {
  if (id_ == 0) return;
  ShareTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.holders.find(file_);
  if (found == table.holders.end()) return;
  // Only this lease's holder is removed; other opens of the same file stay.
  std::erase_if(found->second, [this](const Holder& held) { return held.id == id_; });
  if (found->second.empty()) table.holders.erase(found);
}

}  // namespace wqplat
