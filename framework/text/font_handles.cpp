// The font handle table: looking records up, deleting fonts and the small
// accessors. Every entry point refuses a handle of another kind, a free
// slot and a stale check value alike.
#include "WqLib.h"
#include "core/base/string_utils.h"
#include "core/base/tracked_allocator.h"
#include "graphics/graphs/graph_setup.h"
#include "text/font_record.h"

namespace {

// Handle layout: the kind is in bits 27 to 30, the 11-bit check in bits 16 to 26, and the slot in
// the low 16 bits.
constexpr int kKindMask = 0x78000000;
constexpr int kCheckMask = 0x07FF0000;
constexpr int kIndexMask = 0xFFFF;

FontSystemState g_fonts;

int SlotOf(int handle) { return handle & kIndexMask; }

}  // namespace

FontSystemState& FontSystem() { return g_fonts; }

FontRecord* FindFontRecord(int handle) {
  // Negative handles and handles of other kinds are refused.
  if (handle < 0 || (handle & kKindMask) != kFontHandleKind) return nullptr;
  const int slot = SlotOf(handle);
  if (slot >= kFontSlotCount) return nullptr;
  FontRecord* font = g_fonts.slots[slot];
  // A stale handle fails here, because its slot was freed or reused under another check value.
  if (font == nullptr || static_cast<int>(font->check << 16) != (handle & kCheckMask)) return nullptr;
  return font;
}

int IsFontHandleValid(int handle) { return FindFontRecord(handle) != nullptr ? 1 : 0; }

int DeleteFont(int handle) {
  FontRecord* font = FindFontRecord(handle);
  if (font == nullptr) return -1;
  if (font->gdiFont != nullptr) DeleteObject(font->gdiFont);
  TrackedFree(font->memoryCache);
  // Both graphs are deleted only when the main cache graph exists.
  if (font->cacheGraph >= 0) {
    DeleteGraph(font->edgeCacheGraph);
    DeleteGraph(font->cacheGraph);
  }
  font->cacheGraph = font->edgeCacheGraph = -1;
  ReleaseBaseImage(&font->cacheImage);
  // The holder's flag tells it the handle is gone.
  if (font->lostFlag != nullptr) *font->lostFlag = 1;
  TrackedFree(font);
  g_fonts.slots[SlotOf(handle)] = nullptr;
  return 0;
}

int SetFontSpacing(int spacing, int handle) {
  FontRecord* font = FindFontRecord(handle);
  if (font == nullptr) return -1;
  font->spacing = spacing;
  return 0;
}

int SetFontLostFlag(int handle, int* lostFlag) {
  FontRecord* font = FindFontRecord(handle);
  if (font == nullptr) return -1;
  font->lostFlag = lostFlag;
  // A registered flag starts at 0.
  if (lostFlag != nullptr) *lostFlag = 0;
  return 0;
}

int GetFontInfo(char* faceName, int* size, int* thickness, int handle) {
  const FontRecord* font = FindFontRecord(handle);
  if (font == nullptr) return -1;
  if (faceName != nullptr) StringCopy(faceName, font->faceName);
  if (size != nullptr) *size = font->size;
  if (thickness != nullptr) *thickness = font->thickness;
  return 0;
}

int GetFontSize(int handle) {
  const FontRecord* font = FindFontRecord(handle);
  return font != nullptr ? font->size : -1;
}

int GetDefaultFont() { return g_fonts.defaultFont; }

int GetCharByteKind(const char* text, int index, int charSetClass) {
  // Returns 0 for a single-byte character, 1 for a lead byte and 2 for its trail byte; returns -1
  // for null or empty text, a negative index, or an index past the end.
  if (text == nullptr || text[0] == '\0' || index < 0) return -1;
  int at = 0;
  while (text[at] != '\0') {
    // A lead byte followed by the terminator counts as a single byte; for example, in the text aXY
    // where X is a lead byte, index 1 gives 1 and index 2 gives 2.
    const bool lead = IsLeadByte(text + at, charSetClass) && text[at + 1] != '\0';
    if (!lead) {
      if (at == index) return 0;
      at += 1;
      continue;
    }
    if (at == index) return 1;
    if (at + 1 == index) return 2;
    at += 2;
  }
  return -1;
}
