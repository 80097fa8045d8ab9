// Copies of pin and filter names for the callers that ask for them.
#include "quartz/name_copy.h"

#include <algorithm>
#include <cstring>

namespace wqplat {

LPWSTR TaskMemoryString(const std::u16string& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return copy;
}

void CopyName(const std::u16string& name, WCHAR (&target)[128]) {
  const size_t length = std::min<size_t>(name.size(), 127);
  std::memcpy(target, name.data(), length * sizeof(WCHAR));
  target[length] = 0;
}

}  // namespace wqplat
