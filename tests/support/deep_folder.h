// Folders whose full path has an exact length, for the limits that paths
// meet on their way through the platform and the framework.
#pragma once

#include <cstddef>
#include <filesystem>

namespace wqtest {

// Makes, under `base`, a folder whose full Linux path is `length`
// characters long (its Windows form, "C:" and the path, is two more), in
// components no longer than a Linux name may be; returns it.
std::filesystem::path MakeDeepFolder(const std::filesystem::path& base, std::size_t length);

}  // namespace wqtest
