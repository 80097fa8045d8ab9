// Loading the movie decoder module on first use.
#include "quartz/movie_decoder_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace wqplat {
namespace {

// Without a slash, the dynamic linker looks along the program's run path,
// which the build points at the module's folder.
constexpr char kModuleName[] = "libwqmoviedecoder.so";

const MovieDecoderFunctions* Load() {
  const char* named = std::getenv("WQ_MOVIE_DECODER");
  const char* file = named && *named ? named : kModuleName;
  void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  const auto entry = module ? reinterpret_cast<WqMovieDecoderEntry>(dlsym(module, "WqMovieDecoder")) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "The movie decoder cannot be loaded, so no movie will play: %s\n", dlerror());
    if (module) dlclose(module);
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
