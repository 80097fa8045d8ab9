// Which filesystems the kernel's change notices can be trusted on: those
// whose every change goes through this machine's kernel. Network
// filesystems change from other machines, FUSE and 9p from their servers,
// and nothing tells the notices of either.
#pragma once

#include <string>

namespace wqplat {

// For a filesystem of statfs's type `type`; an unknown type is not trusted.
bool FileSystemReportsChanges(long type);

// For the filesystem that holds `folder`; false when it cannot be told.
bool FolderReportsChanges(const std::string& folder);

}  // namespace wqplat
