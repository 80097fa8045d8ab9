// The filesystems whose changes the kernel reports: local ones, each named
// by statfs's type.
#include "kernel32/path_filesystem_kinds.h"

#include <sys/vfs.h>

#include <algorithm>
#include <iterator>

namespace wqplat {
namespace {

// Changed only through this machine's kernel. Overlay reports what goes
// through it, as its users change its upper layer.
constexpr long kLocalFileSystems[] = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0x01021994,  // tmpfs
    0x858458F6,  // ramfs
    0x794C7630,  // overlay
    0xF2F52010,  // f2fs
    0xCA451A4E,  // bcachefs
    0x2FC12FC1,  // zfs
    0x3153464A,  // jfs
    0x52654973,  // reiserfs
    0x3434,      // nilfs2
    0x4D44,      // vfat, msdos
    0x2011BAB0,  // exfat
    0x7366746E,  // ntfs3
    0x5346544E,  // ntfs
    0x9660,      // iso9660
    0x15013346,  // udf
    0x73717368,  // squashfs
    0xE0F5E1E2,  // erofs
};

}  // namespace

bool FileSystemReportsChanges(long type) {
  return std::find(std::begin(kLocalFileSystems), std::end(kLocalFileSystems), type) != std::end(kLocalFileSystems);
}

bool FolderReportsChanges(const std::string& folder) {
  struct statfs status;
  return statfs(folder.c_str(), &status) == 0 && FileSystemReportsChanges(status.f_type);
}

}  // namespace wqplat
