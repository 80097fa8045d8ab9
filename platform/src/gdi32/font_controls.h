// The font controls' state, read by CreateFontA.
#pragma once

namespace wqplat {

bool FontCharSetRefused(unsigned char_set);

}  // namespace wqplat
