// Case-insensitive lookup of names in Linux directories, as Windows matches
// names. Each directory is scanned once and kept while the status its
// caller has just read (identity and modification time) stays the same, or
// until this process changes its entries.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace wqplat {

// The Linux path of the entry `name` of `directory`.
std::string JoinLinuxPath(const std::string& directory, const std::string& name);

// The on-disk (UTF-8) name in `directory`, whose status the caller has just
// read: `utf8_name` itself when an entry has exactly that name, else the
// entry whose code page 932 form equals `name` ignoring ASCII case, or
// nothing.
std::optional<std::string> FindNameInDirectory(const std::string& directory, const struct stat& status,
                                               std::string_view utf8_name, std::string_view name);

// Drops the scan of a directory whose entries this process has just changed
// (the modification time alone can miss changes within one clock tick).
void ForgetDirectoryScan(const std::string& directory);

}  // namespace wqplat
