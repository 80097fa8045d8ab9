// Creating COM objects from the modules' class tables, and the classes' controls.
#include "ole32/com_class_table.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/control/com.h"
#include "platform/control/process_reset.h"

namespace wqplat {
namespace {

// Guards absent_classes, which IsAbsent reads and the two controls below change, possibly from
// different threads.
std::mutex absent_lock;
// Class ids that CreateComObject refuses even when a table lists them; the setter erases before it
// adds, so each id appears at most once.
std::vector<CLSID> absent_classes;

bool IsAbsent(REFCLSID clsid) {
  std::lock_guard lock(absent_lock);
  return std::any_of(absent_classes.begin(), absent_classes.end(),
                     [&](const CLSID& absent) { return absent == clsid; });
}

}  // namespace

HRESULT CreateComObject(std::span<const ComClassTable* const> tables, REFCLSID clsid, LPUNKNOWN outer, REFIID iid,
                        void** object) {
  *object = nullptr;
  // Checked before any table is searched, so an absent class fails exactly as an unlisted one
  // does.
  if (IsAbsent(clsid)) return REGDB_E_CLASSNOTREG;
  for (const ComClassTable* table : tables) {
    for (const ComClassDefinition& definition : table->classes) {
      if (!(definition.clsid == clsid)) continue;
      if (outer == nullptr) return definition.create(iid, object);
      if (definition.create_aggregated == nullptr) return CLASS_E_NOAGGREGATION;
      // Aggregation hands back only the inner non-delegating IUnknown, so any other interface is
      // refused before an object is made.
      if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
      return definition.create_aggregated(outer, reinterpret_cast<IUnknown**>(object));
    }
  }
  return REGDB_E_CLASSNOTREG;
}

}  // namespace wqplat

void WqControlRestoreComClasses() {
  std::lock_guard lock(wqplat::absent_lock);
  wqplat::absent_classes.clear();
}

void WqControlSetComClassAbsent(const GUID& clsid, bool absent) {
  std::lock_guard lock(wqplat::absent_lock);
  // Erasing first keeps a repeated call from listing the id twice, and with absent false it makes
  // the class creatable again.
  std::erase_if(wqplat::absent_classes, [&](const CLSID& listed) { return listed == clsid; });
  if (absent) wqplat::absent_classes.push_back(clsid);
}
