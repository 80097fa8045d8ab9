// Loading the movie decoder module on first use.
#include "quartz/movie_decoder_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "quartz/program_search_folders.h"

namespace wqplat {
namespace {

constexpr char kModuleName[] = "libwqmoviedecoder.so";

// The module from the folders the dynamic linker searches for the
// program's own libraries, its run path first (which the build points at
// the module's folder, relative to the executable's, so that a copy of the
// program finds its own). dlopen would search the run path of the object
// that calls it, which an interposed dlopen (a sanitizer's) is not; so the
// module is looked for here alone, and not found is said here.
void* OpenFromProgramSearchPath(std::string* reason) {
  std::string searched;
  for (const std::string& folder : ProgramSearchFolders(dlopen(nullptr, RTLD_NOW))) {
    const std::string path = folder + "/" + kModuleName;
    // The first one there is the one: where it does not load, dlerror says why.
    if (access(path.c_str(), F_OK) == 0) {
      void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) *reason = dlerror();
      return module;
    }
    searched += (searched.empty() ? "" : ", ") + folder;
  }
  *reason = std::string(kModuleName) + " is in none of the folders the program's libraries are looked for in (" +
            searched + ")";
  return nullptr;
}

const MovieDecoderFunctions* Load() {
  // A program run with raised privileges loads no object its caller names.
  const char* named = secure_getenv("WQ_MOVIE_DECODER");
  std::string reason;
  void* module = nullptr;
  if (named != nullptr && *named != '\0') {
    module = dlopen(named, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) reason = dlerror();
  } else {
    module = OpenFromProgramSearchPath(&reason);
  }
  const auto entry = module ? reinterpret_cast<WqMovieDecoderEntry>(dlsym(module, "WqMovieDecoder")) : nullptr;
  if (entry == nullptr) {
    if (module != nullptr) {
      reason = dlerror();
      dlclose(module);
    }
    std::fprintf(stderr, "The movie decoder cannot be loaded, so no movie will play: %s\n", reason.c_str());
    return nullptr;
  }
  return entry();
}

}  // namespace

const MovieDecoderFunctions* MovieDecoder() {
  static std::once_flag once;
  static const MovieDecoderFunctions* functions = nullptr;
  std::call_once(once, [] { functions = Load(); });
  return functions;
}

}  // namespace wqplat
