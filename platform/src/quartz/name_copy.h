// The names pins and filters hand out: a copy in task memory, as QueryId
// gives it, and a copy into the fixed array of an info record.
#pragma once

#include <string>

#include "platform/dshow.h"

namespace wqplat {

LPWSTR TaskMemoryString(const std::u16string& text);
// Cut to the array, always terminated.
void CopyName(const std::u16string& name, WCHAR (&target)[128]);

}  // namespace wqplat
