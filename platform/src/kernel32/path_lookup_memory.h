// Whole-path lookups remembered while the folder scans they were read from
// hold: a path looked up again costs no parsing and no walk.
#pragma once

#include <cstdint>
#include <string>

#include "kernel32/path_mapping.h"
#include "platform/kernel32_base.h"

namespace wqplat {

// What one lookup found: the error, or the path on disk.
struct RememberedLookup {
  DWORD error = ERROR_SUCCESS;
  MappedPath mapped;
};

// The lookup of `key` made while the scans were at `generation`; false when
// none was, or the scans changed since.
bool RecallLookup(const std::string& key, std::uint64_t generation, RememberedLookup* out);
void RememberLookup(const std::string& key, std::uint64_t generation, const RememberedLookup& lookup);

}  // namespace wqplat
