// LoadLibraryA and friends over the built-in modules, with the controls
// that make a module or an export absent.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel32/module_definition.h"
#include "platform/control/control.h"
#include "platform/control/process_reset.h"

namespace {

// One record per built-in module; its address serves as the module's handle.
struct LoadedModule {
  const wqplat::ModuleDefinition* definition;  // null for the program itself
  int reference_count = 0;
};

struct Registry {
  std::mutex mutex;
  std::vector<LoadedModule> modules;  // one per built-in module, never resized
  // The program's record has no definition and keeps a count of 0: FreeLibrary never changes it,
  // and LoadedRecord accepts it regardless.
  LoadedModule program{nullptr};
  std::set<std::string> absent_modules;
  std::set<std::pair<std::string, std::string>> absent_exports;
};

// "C:\Windows\System32\WINMM.DLL", "winmm.dll" and "WinMM" all become
// "winmm".
std::string ModuleKey(const char* name) {
  std::string key = name;
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so nothing is erased.
  key.erase(0, key.find_last_of("\\/") + 1);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The size test keeps a bare ".dll" as a name of its own rather than an empty key.
  if (key.size() > 4 && key.ends_with(".dll")) key.resize(key.size() - 4);
  return key;
}

Registry& TheRegistry() {
  // The registry is built on first use from BuiltinModules and never destroyed. The vector is
  // filled only here, which keeps every handle (an element's address) valid.
  static Registry* registry = [] {
    auto* created = new Registry;
    for (const wqplat::ModuleDefinition* definition : wqplat::BuiltinModules()) {
      created->modules.push_back(LoadedModule{definition});
    }
    return created;
  }();
  return *registry;
}

LoadedModule* FindModule(Registry& registry, const std::string& key) {
  for (LoadedModule& module : registry.modules) {
    // The key must already be folded by ModuleKey; definitions hold lower-case names.
    if (key == module.definition->name) return &module;
  }
  return nullptr;
}

HMODULE HandleOf(LoadedModule* module) { return reinterpret_cast<HMODULE>(module); }

// The record behind a handle that is loaded now (the program always is).
LoadedModule* LoadedRecord(Registry& registry, HMODULE handle) {
  // A null handle stands for the program, as GetModuleHandleA(nullptr) returns.
  if (handle == nullptr || handle == HandleOf(&registry.program)) return &registry.program;
  for (LoadedModule& module : registry.modules) {
    // A module's handle works only while its count is above 0; after its last FreeLibrary, calls
    // fail with ERROR_INVALID_HANDLE.
    if (handle == HandleOf(&module) && module.reference_count > 0) return &module;
  }
  return nullptr;
}

template <class Result>
Result Fail(DWORD error, Result result) {
  SetLastError(error);
  return result;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR file_name) {
  if (file_name == nullptr) return Fail<HMODULE>(ERROR_INVALID_PARAMETER, nullptr);
  const std::string key = ModuleKey(file_name);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  LoadedModule* module = FindModule(registry, key);
  // A module marked absent fails the same way as an unknown one, and its count does not rise.
  if (module == nullptr || registry.absent_modules.count(key) != 0) {
    return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
  }
  ++module->reference_count;
  return HandleOf(module);
}

BOOL FreeLibrary(HMODULE handle) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  LoadedModule* module = LoadedRecord(registry, handle);
  if (module == nullptr) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  if (module->definition != nullptr) --module->reference_count;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR proc_name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  LoadedModule* module = LoadedRecord(registry, handle);
  if (module == nullptr) return Fail<FARPROC>(ERROR_INVALID_HANDLE, nullptr);
  // Values below 0x10000 are export ordinals, which no built-in module has.
  if (module->definition == nullptr || reinterpret_cast<std::uintptr_t>(proc_name) < 0x10000 ||
      registry.absent_exports.count({module->definition->name, proc_name}) != 0) {
    return Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  }
  for (const wqplat::ModuleExport& entry : module->definition->exports) {
    // Export names match case-sensitively.
    if (std::strcmp(entry.name, proc_name) == 0) return entry.address;
  }
  return Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
}

HMODULE GetModuleHandleA(LPCSTR module_name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (module_name == nullptr) return HandleOf(&registry.program);
  LoadedModule* module = FindModule(registry, ModuleKey(module_name));
  // Found only while loaded; unlike LoadLibraryA, this leaves the count as it is.
  if (module == nullptr || module->reference_count == 0) {
    return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
  }
  return HandleOf(module);
}

namespace {

template <class Key>
void SetMembership(std::set<Key>& set, Key key, bool member) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (member) {
    set.insert(std::move(key));
  } else {
    set.erase(key);
  }
}

}  // namespace

void WqControlSetModuleAbsent(const char* module_name, bool absent) {
  SetMembership(TheRegistry().absent_modules, ModuleKey(module_name), absent);
}

void WqControlRestoreModules() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Reference counts are untouched; modules already loaded stay loaded.
  registry.absent_modules.clear();
  registry.absent_exports.clear();
}

void WqControlSetExportAbsent(const char* module_name, const char* export_name, bool absent) {
  // The module name is folded as LoadLibraryA folds it; the export name stays as given, matching
  // the case-sensitive search.
  SetMembership(TheRegistry().absent_exports, std::make_pair(ModuleKey(module_name), std::string(export_name)), absent);
}
