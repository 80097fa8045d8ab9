// Whole-path lookups remembered while the folder scans they were read from
// hold: a path looked up again costs no parsing and no walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kernel32/path_mapping.h"
#include "platform/kernel32_base.h"

namespace wqplat {

// What one lookup found: the error, or the path on disk.
struct RememberedLookup {
  DWORD error = ERROR_SUCCESS;
  MappedPath mapped;
  bool found_as_given = false;  // every name on disk exactly as given
};

// The lookup of `key` made while the scans were at `generation`; null when
// none was, or the scans changed since.
std::shared_ptr<const RememberedLookup> RecallLookup(std::string_view key, std::uint64_t generation);
void RememberLookup(std::string_view key, std::uint64_t generation, const RememberedLookup& lookup);

}  // namespace wqplat
