// gdi32's exports for programs that load the module at run time. GetDC,
// ReleaseDC and FillRect are user32's on Windows and are exported there.
#include "kernel32/module_definition.h"
#include "platform/gdi32.h"

namespace wqplat {

WQ_DEFINE_MODULE(kGdi32Module, "gdi32", CreateFontA, GetTextMetricsA, GetGlyphOutlineA, CreateCompatibleDC, DeleteDC,
                 GetDeviceCaps, SelectObject, DeleteObject, GetObjectA, GetStockObject, CreateDIBSection,
                 SetDIBitsToDevice, StretchDIBits);

}  // namespace wqplat
