// Controls of the GDI module's fonts, for tests (part of control.h).
#pragma once

// While refused, CreateFontA fails for every request in that character set,
// as on a machine without a font for it.
void WqControlSetFontCharSetRefused(unsigned char_set, bool refused);
