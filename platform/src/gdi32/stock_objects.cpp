// The stock objects, made on first use.
#include "gdi32/stock_objects.h"

#include <array>
#include <mutex>

#include "gdi32/bitmap_object.h"
#include "gdi32/brush_object.h"
#include "gdi32/face_name.h"
#include "gdi32/font_object.h"
#include "kernel32/allocation_guard.h"
#include "platform/gdi32.h"

namespace wqplat {
namespace {

// One slot per index from 0 through DEFAULT_GUI_FONT; an index in that range with no spec below
// still gets a slot, which stays null.
constexpr int kStockIndexCount = DEFAULT_GUI_FONT + 1;

struct StockFontSpec {
  int index;
  LONG height;
  LONG weight;
  BYTE char_set;
  BYTE pitch;
  const char* face;
};

// Heights follow LOGFONT: 16 asks for a cell height, -12 for a character height of 12.
constexpr StockFontSpec kStockFonts[] = {
    {OEM_FIXED_FONT, 16, FW_NORMAL, SHIFTJIS_CHARSET, FIXED_PITCH, "Terminal"},
    {ANSI_FIXED_FONT, 16, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH, "Courier"},
    {ANSI_VAR_FONT, 16, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH, "MS Sans Serif"},
    {SYSTEM_FONT, 16, FW_BOLD, SHIFTJIS_CHARSET, VARIABLE_PITCH, "System"},
    {DEVICE_DEFAULT_FONT, 16, FW_NORMAL, SHIFTJIS_CHARSET, VARIABLE_PITCH, "System"},
    {SYSTEM_FIXED_FONT, 16, FW_NORMAL, SHIFTJIS_CHARSET, FIXED_PITCH, "FixedSys"},
    {DEFAULT_GUI_FONT, -12, FW_NORMAL, SHIFTJIS_CHARSET, VARIABLE_PITCH, "MS UI Gothic"},
};

struct StockBrushSpec {
  int index;
  std::uint32_t rgb;
  bool hollow;
};

// hollow is set only for NULL_BRUSH, whose colour is then 0.
constexpr StockBrushSpec kStockBrushes[] = {
    {WHITE_BRUSH, 0xFFFFFF, false},  {LTGRAY_BRUSH, 0xC0C0C0, false}, {GRAY_BRUSH, 0x808080, false},
    {DKGRAY_BRUSH, 0x404040, false}, {BLACK_BRUSH, 0x000000, false},  {NULL_BRUSH, 0, true},
};

// Brushes are searched before fonts; an index in neither table gives null, which RegisterStock
// passes on without filling the slot, so every later call for it tries again.
std::shared_ptr<GdiObject> MakeStockObject(int index) {
  for (const StockBrushSpec& spec : kStockBrushes) {
    if (spec.index == index) return std::make_shared<BrushObject>(spec.rgb, spec.hollow);
  }
  for (const StockFontSpec& spec : kStockFonts) {
    if (spec.index != index) continue;
    LOGFONTA request{};
    request.lfHeight = spec.height;
    request.lfWeight = spec.weight;
    request.lfCharSet = spec.char_set;
    request.lfPitchAndFamily = spec.pitch;
    StoreFaceName(spec.face, request.lfFaceName);
    return CreateFontObject(request);
  }
  return nullptr;
}

// The mutex is allocated and never destroyed, so it stays usable for calls made while statics are
// being torn down.
std::mutex& StockMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Registers a stock object once; later calls return the same handle.
HGDIOBJ RegisterStock(HGDIOBJ& slot, std::shared_ptr<GdiObject> (*make)(int), int index) {
  // The lock covers both the check and the creation, so two threads asking at once get the same
  // handle and only one object is made.
  std::lock_guard lock(StockMutex());
  if (slot) return slot;
  std::shared_ptr<GdiObject> object = make(index);
  // A failed make leaves the slot null and registers nothing.
  if (!object) return nullptr;
  object->is_stock = true;
  slot = RegisterGdiObject(std::move(object));
  return slot;
}

}  // namespace

// A slot of its own outside the indexed array; the lambda ignores the index 0 passed to it.
HGDIOBJ StockBitmapHandle() {
  static HGDIOBJ handle = nullptr;
  return RegisterStock(
      handle, [](int) -> std::shared_ptr<GdiObject> { return CreateStockBitmap(); }, 0);
}

HGDIOBJ StockObjectHandle(int index) {
  static std::array<HGDIOBJ, kStockIndexCount> handles{};
  // The range check comes before indexing, so a negative or too-large index never reaches the
  // array.
  if (index < 0 || index >= kStockIndexCount) return nullptr;
  return RegisterStock(handles[index], MakeStockObject, index);
}

}  // namespace wqplat

HGDIOBJ GetStockObject(int index) {
  // Out of memory gives null with ERROR_NOT_ENOUGH_MEMORY, the same null an index with no object
  // gives.
  return wqplat::Win32OrWhenOutOfMemory(nullptr, [&] { return wqplat::StockObjectHandle(index); });
}
