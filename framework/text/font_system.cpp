// The font system's life cycle and the default font.
#include "text/font_system.h"

#include <cstring>

#include "WqLib.h"
#include "core/base/charset_state.h"
#include "core/base/string_utils.h"
#include "graphics/graphs/graph_setup.h"
#include "text/font_record.h"

namespace {

// Restored by StartFontSystem, and by SetDefaultFontSize for any argument given as -1.
constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 6;
constexpr int kDefaultEdgeSize = 1;

// A font's creation settings, copied out of its record before the font is deleted so that it can
// be made again with the same values.
struct FontParameters {
  char face[256];
  int size, thickness, fontType, charSetClass, edgeSize, italic, spacing;
};

FontParameters ParametersOf(const FontRecord* font) {
  // The zeroed struct and the copy limit of one byte under the buffer size keep face terminated.
  FontParameters p{};
  StringCopyN(p.face, font->faceName, sizeof(p.face) - 1);
  p.size = font->size;
  p.thickness = font->thickness;
  p.fontType = font->fontType;
  p.charSetClass = font->charSetClass;
  p.edgeSize = font->edgeSize;
  p.italic = font->italic;
  p.spacing = font->spacing;
  return p;
}

// An empty face name is passed on as null rather than as an empty string.
const char* FaceOrNull(const char* face) { return face[0] != '\0' ? face : nullptr; }

void DeleteAllFonts() {
  FontSystemState& fonts = FontSystem();
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    // The handle is rebuilt from the handle kind, the record's check value in bits 16 and up, and
    // the slot in the low bits, the same form RebuildAllFonts uses.
    if (const FontRecord* font = fonts.slots[slot])
      DeleteFont(kFontHandleKind | static_cast<int>(font->check << 16) | slot);
  }
}

}  // namespace

int StartFontSystem() {
  FontSystemState& fonts = FontSystem();
  // Every slot becomes null here without a font being deleted, and defaultFont is set to -1 to
  // mark that no default font exists yet.
  std::memset(&fonts, 0, sizeof(fonts));
  fonts.defaultFont = -1;
  fonts.defaultSize = kDefaultSize;
  fonts.defaultThickness = kDefaultThickness;
  fonts.defaultFontType = 0;
  fonts.defaultCharSetClass = GetCharSetClass();
  fonts.defaultEdgeSize = kDefaultEdgeSize;
  fonts.defaultItalic = 0;
  fonts.defaultSpacing = 0;
  return InitFontSystem();
}

int InitFontSystem() {
  FontSystemState& fonts = FontSystem();
  LogWrite("フォントの初期化を行います\n");
  IncreaseLogIndent();
  // The stored default settings come first; when a default font exists, its own settings replace
  // them, so the remade default keeps what it was made with.
  FontParameters p{};
  StringCopyN(p.face, fonts.defaultFace, sizeof(fonts.defaultFace) - 1);
  p.size = fonts.defaultSize;
  p.thickness = fonts.defaultThickness;
  p.fontType = fonts.defaultFontType;
  p.charSetClass = fonts.defaultCharSetClass;
  p.edgeSize = fonts.defaultEdgeSize;
  p.italic = fonts.defaultItalic;
  if (const FontRecord* font = FindFontRecord(fonts.defaultFont)) p = ParametersOf(font);
  // The old default font is deleted with the rest, after its settings were copied into p.
  DeleteAllFonts();
  fonts.defaultFont = CreateFontToHandle(FaceOrNull(p.face), p.size, p.thickness, p.fontType, p.charSetClass,
                                         p.edgeSize, p.italic, -1, -1);
  DecreaseLogIndent();
  LogWrite("フォントの初期化は正常に終了しました\n");
  return 0;
}

void EndFontSystem() {
  // InitFontSystem deletes every font and makes a new default; deleting that one as well leaves no
  // fonts at all.
  InitFontSystem();
  FontSystemState& fonts = FontSystem();
  DeleteFont(fonts.defaultFont);
  fonts.defaultFont = -1;
}

int RefreshDefaultFont() {
  FontSystemState& fonts = FontSystem();
  const FontRecord* font = FindFontRecord(fonts.defaultFont);
  // Spacing is not compared, so a spacing change alone does not remake the font; an unchanged font
  // keeps its handle.
  if (font != nullptr && std::strcmp(font->faceName, fonts.defaultFace) == 0 &&
      font->fontType == fonts.defaultFontType && font->size == fonts.defaultSize &&
      font->thickness == fonts.defaultThickness && font->charSetClass == fonts.defaultCharSetClass &&
      font->edgeSize == fonts.defaultEdgeSize && font->italic == fonts.defaultItalic)
    return 0;
  DeleteFont(fonts.defaultFont);
  // The edge size is passed only when the type has the kFontTypeEdge flag, otherwise -1.
  const int edge = (fonts.defaultFontType & kFontTypeEdge) ? fonts.defaultEdgeSize : -1;
  fonts.defaultFont =
      CreateFontToHandle(FaceOrNull(fonts.defaultFace), fonts.defaultSize, fonts.defaultThickness,
                         fonts.defaultFontType, fonts.defaultCharSetClass, edge, fonts.defaultItalic, -1, -1);
  // Spacing is applied after creation because CreateFontToHandle takes no spacing.
  SetFontSpacing(fonts.defaultSpacing, fonts.defaultFont);
  return 0;
}

int SetDefaultFontSize(const char*, int size, int thickness) {
  FontSystemState& fonts = FontSystem();
  // Example: SetDefaultFontSize(nullptr, -1, 3) stores size 16 and thickness 3.
  fonts.defaultSize = size == -1 ? kDefaultSize : size;
  fonts.defaultThickness = thickness == -1 ? kDefaultThickness : thickness;
  return RefreshDefaultFont();
}

void GetDefaultFontSettings(int* size, int* thickness) {
  *size = FontSystem().defaultSize;
  *thickness = FontSystem().defaultThickness;
}

void ReleaseFontCacheGraphs() {
  for (FontRecord* font : FontSystem().slots) {
    // Fonts without a cache graph are skipped; setting both handles to -1 makes a second call skip
    // them too.
    if (font == nullptr || font->cacheGraph < 0) continue;
    // The edge graph is derived from the cache graph, so it is deleted first.
    DeleteGraph(font->edgeCacheGraph);
    DeleteGraph(font->cacheGraph);
    font->cacheGraph = font->edgeCacheGraph = -1;
  }
}

int RebuildAllFonts() {
  FontSystemState& fonts = FontSystem();
  for (int slot = 0; slot < kFontSlotCount; ++slot) {
    const FontRecord* font = fonts.slots[slot];
    if (font == nullptr) continue;
    // Settings and check are copied before DeleteFont; passing slot and check back gives the
    // remade font its old handle, so handles held elsewhere stay valid.
    const FontParameters p = ParametersOf(font);
    const int check = static_cast<int>(font->check);
    DeleteFont(kFontHandleKind | check << 16 | slot);
    const int handle = CreateFontToHandle(FaceOrNull(p.face), p.size, p.thickness, p.fontType, p.charSetClass,
                                          p.edgeSize, p.italic, slot, check);
    SetFontSpacing(p.spacing, handle);
  }
  return 0;
}
