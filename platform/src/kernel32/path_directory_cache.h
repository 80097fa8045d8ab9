// Case-insensitive lookup of names in Linux directories, as Windows matches
// names. Each directory is scanned once and kept while nothing changed its
// entries: the kernel's change notices tell, or, where they cannot be
// trusted to (a filesystem changed from elsewhere, a folder the kernel will
// not watch, or one below it), the directory's status (identity and
// modification time) read at every lookup. A scan that could not be read
// whole is never kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wqplat {

// Appends the entry `name` to the Linux path of its folder, in place;
// returns the length of the folder's path.
std::size_t AppendLinuxName(std::string* path, std::string_view name);

// Takes in what changed in the watched folders: called once as a path
// lookup starts, so that it sees every change made before it. Returns the
// scan generation then reached.
std::uint64_t CatchUpWithFolderChanges();

// Moves on whenever a scan is dropped: an answer read from the scans holds
// while it stays the same. Without a catch-up first it may lag behind
// changes already made.
std::uint64_t ScanGeneration();

// Whether the scans are kept by change notices where they can be: a lookup
// then asks the disk nothing for a folder watched before.
bool FolderChangesAreWatched();

// What a folder's scan says of one name.
struct NameLookup {
  bool folder = false;           // the path is a folder on disk
  bool kept_by_notices = false;  // from a watched scan: holds until a scan is dropped
  // The folder's entries could not be read (its errno): only the name as
  // given was looked for.
  int unread_error = 0;
  // The on-disk (UTF-8) name: the name asked for itself when an entry has
  // exactly that name, else the entry whose code page 932 form equals it
  // ignoring ASCII case, or nothing.
  std::optional<std::string> name;
};

NameLookup FindNameInDirectory(const std::string& directory, std::string_view utf8_name, std::string_view name);

// Drops the scan of a directory whose entries this process has just changed
// (the modification time alone can miss changes within one clock tick).
void ForgetDirectoryScan(const std::string& directory);

}  // namespace wqplat
