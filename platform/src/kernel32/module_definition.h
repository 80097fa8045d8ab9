// What a built-in module offers to LoadLibraryA/GetProcAddress. Each module
// folder defines one ModuleDefinition listing its exports; the registry
// names every built-in module in builtin_modules.cpp.
#pragma once

#include <span>

#include "platform/kernel32_system.h"

namespace wqplat {

struct ModuleExport {
  const char* name;
  FARPROC address;
};

struct ModuleDefinition {
  const char* name;  // lower case, without ".dll"
  std::span<const ModuleExport> exports;
};

// Every built-in module, in no particular order.
std::span<const ModuleDefinition* const> BuiltinModules();

// Any function as an export; the caller casts it back to its real type.
template <class Function>
FARPROC ExportAddress(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace wqplat

// A module's definition from the list of the functions it exports, each
// under its own name:
//   WQ_DEFINE_MODULE(kImm32Module, "imm32", ImmGetContext, ImmReleaseContext);
// at namespace scope in wqplat.
#define WQ_DEFINE_MODULE(variable, moduleName, ...)                                                \
  const ::wqplat::ModuleExport variable##Exports[] = {WQ_FOR_EACH(WQ_MODULE_EXPORT, __VA_ARGS__)}; \
  extern const ::wqplat::ModuleDefinition variable { moduleName, variable##Exports }

#define WQ_MODULE_EXPORT(function) ::wqplat::ModuleExport{#function, ::wqplat::ExportAddress(&function)},

// WQ_FOR_EACH(m, a, b, c) expands to m(a) m(b) m(c), for up to 256 arguments:
// each rescan of WQ_EXPAND lets the helper name itself once more.
#define WQ_FOR_EACH(macro, ...) __VA_OPT__(WQ_EXPAND(WQ_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define WQ_FOR_EACH_STEP(macro, first, ...) macro(first) __VA_OPT__(WQ_FOR_EACH_AGAIN WQ_PARENS(macro, __VA_ARGS__))
#define WQ_FOR_EACH_AGAIN() WQ_FOR_EACH_STEP
#define WQ_PARENS ()
#define WQ_EXPAND(...) WQ_EXPAND4(WQ_EXPAND4(WQ_EXPAND4(WQ_EXPAND4(__VA_ARGS__))))
#define WQ_EXPAND4(...) WQ_EXPAND3(WQ_EXPAND3(WQ_EXPAND3(WQ_EXPAND3(__VA_ARGS__))))
#define WQ_EXPAND3(...) WQ_EXPAND2(WQ_EXPAND2(WQ_EXPAND2(WQ_EXPAND2(__VA_ARGS__))))
#define WQ_EXPAND2(...) WQ_EXPAND1(WQ_EXPAND1(WQ_EXPAND1(WQ_EXPAND1(__VA_ARGS__))))
#define WQ_EXPAND1(...) __VA_ARGS__
