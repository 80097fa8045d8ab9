// A memory DC with one GDI font selected, for tests of the font services.
#pragma once

#include "platform/windows.h"

namespace wqtest {

// The fields go straight to CreateFontA; the defaults ask for a 16-high, fixed-pitch, Shift-JIS
// font without antialiasing.
struct FontRequest {
  int height = 16;
  int weight = FW_NORMAL;
  bool italic = false;
  DWORD char_set = SHIFTJIS_CHARSET;
  DWORD quality = NONANTIALIASED_QUALITY;
  DWORD pitch = FIXED_PITCH;
  const char* face = nullptr;
};

class FontDc {
 public:
  // Members initialise in declaration order, which previous_ relies on: it selects the already
  // created font into dc_, and stays null when no font was made.
  explicit FontDc(const FontRequest& request)
      : dc_(CreateCompatibleDC(nullptr)),
        font_(CreateFontA(request.height, 0, 0, 0, request.weight, request.italic, 0, 0, request.char_set,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, request.quality, request.pitch, request.face)),
        previous_(font_ ? SelectObject(dc_, font_) : nullptr) {}

  ~FontDc() {
    // The font is put out of the DC before it is deleted, so it is never deleted while selected.
    if (previous_) SelectObject(dc_, previous_);
    if (font_) DeleteObject(font_);
    DeleteDC(dc_);
  }

  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;

  // False when making the DC, making the font or selecting it failed.
  bool ok() const { return dc_ && font_ && previous_; }
  HDC dc() const { return dc_; }
  HFONT font() const { return font_; }

  TEXTMETRICA Metrics() const {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc_, &metrics);
    return metrics;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ previous_;
};

// The identity transform, each FIXED written {fract, value}, so {0, 1} is 1.0.
inline constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

}  // namespace wqtest
