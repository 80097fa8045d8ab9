// The process-wide stock objects, made on first use.
#pragma once

#include "platform/wintypes.h"

namespace wqplat {

// The 1 x 1 monochrome bitmap every fresh memory DC holds.
HGDIOBJ StockBitmapHandle();

// GetStockObject for the layer's own use: null for an index with no
// object, std::bad_alloc when memory runs out (where GetStockObject gives
// null as well, which a caller could not tell from a missing object).
HGDIOBJ StockObjectHandle(int index);

}  // namespace wqplat
