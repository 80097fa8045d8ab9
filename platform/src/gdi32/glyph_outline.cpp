// GetGlyphOutlineA: glyph bitmaps and metrics of the DC's font.
#include <cstring>

#include "gdi32/code_page_char.h"
#include "gdi32/device_context.h"
#include "kernel32/allocation_guard.h"
#include "platform/gdi32.h"
#include "platform/kernel32_base.h"

namespace {

// Each of the four entries is compared as FIXED value and fraction, so only an exact 1.0 on the
// diagonal and 0 elsewhere passes; any scaling, rotation or shear is refused.
bool IsIdentity(const MAT2& m) {
  return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM12.value == 0 && m.eM12.fract == 0 && m.eM21.value == 0 &&
         m.eM21.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0;
}

// Only the three bitmap formats pass; every outline or metrics-only format is refused with
// ERROR_NOT_SUPPORTED.
bool IsBitmapFormat(UINT format) {
  return format == GGO_BITMAP || format == GGO_GRAY4_BITMAP || format == GGO_GRAY8_BITMAP;
}

}  // namespace

DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD buffer_size, LPVOID buffer,
                       const MAT2* transform) {
  // A std::bad_alloc from rendering or from the bits vector comes back as GDI_ERROR with
  // ERROR_NOT_ENOUGH_MEMORY instead of crossing into the program.
  return wqplat::Win32OrWhenOutOfMemory(GDI_ERROR, [&]() -> DWORD {
    std::shared_ptr<wqplat::FontObject> font = wqplat::SelectedFont(dc);
    if (!font || !metrics || !transform) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return GDI_ERROR;
    }
    // Only the bitmap formats and the identity transform are provided.
    if (!IsBitmapFormat(format) || !IsIdentity(*transform)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return GDI_ERROR;
    }
    // The narrow character is decoded in the selected font's code page before rendering.
    const char32_t code_point = wqplat::DecodeCodePageChar(font->code_page(), character);
    wqplat::GlyphImage image;
    if (!font->face().RenderGlyph(code_point, format, &image)) {
      SetLastError(ERROR_INVALID_FUNCTION);
      return GDI_ERROR;
    }
    *metrics = image.metrics;
    const DWORD size = static_cast<DWORD>(image.bits.size());
    // A null buffer or a zero size is a size query: the byte count comes back and nothing is
    // copied.
    if (!buffer || buffer_size == 0) return size;
    if (buffer_size < size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return GDI_ERROR;
    }
    // A glyph with no pixels returns 0 without touching the buffer.
    if (size > 0) std::memcpy(buffer, image.bits.data(), size);
    return size;
  });
}
