// The screen settings and the answers read from them: size and colour bits
// (640 x 480 x 16 until set) and the screen's pixel format.
#include "graphics/screen_settings.h"

#include "WqLib.h"
#include "graphics/graphics_state.h"
#include "image/memimg.h"

namespace {

ScreenSettings g_screen;

}  // namespace

ScreenSettings& Screen() { return g_screen; }

int GetScreenSize(int* width, int* height) {
  if (width) *width = g_screen.width ? g_screen.width : 640;
  if (height) *height = g_screen.height ? g_screen.height : 480;
  return 0;
}

int GetScreenColorBits() { return g_screen.colorBits ? g_screen.colorBits : 16; }

int ScreenMemImgColorType() { return GetScreenColorBits() == 16 ? kMemImgRgb565 : kMemImgRgb32; }

const ColorFormat* GetScreenColorFormat() {
  if (HardwareRendererInUse())
    return GetColorFormatDesc(GetScreenColorBits() == 16 ? D_D3DFMT_R5G6B5 : D_D3DFMT_X8R8G8B8);
  return GetMemImgColorFormat(ScreenMemImgColorType(), 0, 0);
}
