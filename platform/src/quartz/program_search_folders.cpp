// The folders the dynamic linker searches for a program's own libraries:
// its own list, with the run path the program names.
#include "quartz/program_search_folders.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace wqplat {
namespace {

// The folders the program's run path names, $ORIGIN expanded as the
// dynamic linker expands it.
std::vector<std::string> RunPathFolders(void* program) {
  link_map* map = nullptr;
  char origin[PATH_MAX];
  if (dlinfo(program, RTLD_DI_LINKMAP, &map) != 0 || dlinfo(program, RTLD_DI_ORIGIN, origin) != 0) return {};
  const char* strings = nullptr;
  const ElfW(Dyn)* run_path = nullptr;
  const ElfW(Dyn)* old_run_path = nullptr;
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    if (entry->d_tag == DT_RUNPATH) run_path = entry;
    if (entry->d_tag == DT_RPATH) old_run_path = entry;
  }
  // The linker reads the older tag only where the newer one is missing.
  if (run_path == nullptr) run_path = old_run_path;
  if (strings == nullptr || run_path == nullptr) return {};
  std::vector<std::string> folders;
  std::istringstream list(strings + run_path->d_un.d_val);
  for (std::string folder; std::getline(list, folder, ':');) {
    for (const char* name : {"${ORIGIN}", "$ORIGIN"}) {
      for (size_t at = folder.find(name); at != std::string::npos; at = folder.find(name, at))
        folder.replace(at, std::strlen(name), origin);
    }
    folders.push_back(folder);
  }
  return folders;
}

}  // namespace

std::vector<std::string> ProgramSearchFolders(void* program) {
  if (program == nullptr) return {};
  std::vector<std::string> folders;
  Dl_serinfo sizes{};
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, &sizes) == 0) {
    std::unique_ptr<Dl_serinfo, decltype(&std::free)> search(static_cast<Dl_serinfo*>(std::malloc(sizes.dls_size)),
                                                             &std::free);
    if (search && dlinfo(program, RTLD_DI_SERINFOSIZE, search.get()) == 0 &&
        dlinfo(program, RTLD_DI_SERINFO, search.get()) == 0) {
      for (unsigned i = 0; i < search->dls_cnt; ++i) folders.push_back(search->dls_serpath[i].dls_name);
    }
  }
  // The linker leaves out of its list a run path whose folders were all
  // missing when it first searched them.
  std::vector<std::string> left_out;
  for (const std::string& folder : RunPathFolders(program)) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) left_out.push_back(folder);
  }
  folders.insert(folders.begin(), left_out.begin(), left_out.end());
  return folders;
}

}  // namespace wqplat
