// The folders the dynamic linker searches for a program's own libraries.
#pragma once

#include <string>
#include <vector>

namespace wqplat {

// In the linker's order, the run path first, for the object of
// dlopen(nullptr) (none for null). Every folder of the run path is named,
// also where the linker's own list leaves it out.
std::vector<std::string> ProgramSearchFolders(void* program);

}  // namespace wqplat
