// The software screen and its two work images.
#include "graphics/screen/screen_memimg.h"

#include "core/base/fatal_exit.h"
#include "graphics/color_values.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/screen/screen_mode.h"

namespace {

// The screen image that software draws go into. It is made at the screen's size and colour type,
// and the present copies it to the window.
MEMIMG g_screen;
MEMIMG g_work;
MEMIMG g_workAlpha;

}  // namespace

int CreateScreenMemImg() {
  const ScreenSettings& screen = Screen();
  // A 16-bit screen gets the RGB565 type. Any other colour depth, 8 included, gets the 32-bit
  // type.
  const int type = screen.colorBits == 16 ? kMemImgRgb565 : kMemImgRgb32;
  // Only a failure to make the screen image ends the program. The two work images are made without
  // a check, and GetScreenWorkMemImg reports null for one not in use.
  if (CreateMemImg(&g_screen, screen.width, screen.height, -1, 0, type, 0, 0, 0, nullptr) != 0)
    FatalErrorFormat("プライマリサーフェス用の MEMIMG の作成に失敗しました\n");
  CreateMemImg(&g_work, screen.width, screen.height, -1, 0, type, 0, 0, 0, nullptr);
  // Same as g_work except for the argument 1, which makes this the alpha work image that
  // GetScreenWorkMemImg(1) returns.
  CreateMemImg(&g_workAlpha, screen.width, screen.height, -1, 0, type, 0, 1, 0, nullptr);
  // The new screen starts filled with the background colour, encoded for its own pixel format.
  FillMemImgRect(&g_screen, nullptr, EncodeBackgroundColor(g_screen.data->colorFormat));
  DrawTargetMemImg = &g_screen;
  return 0;
}

void ReleaseScreenMemImgs() {
  ReleaseMemImg(&g_screen);
  ReleaseMemImg(&g_work);
  ReleaseMemImg(&g_workAlpha);
  // The draw target is cleared only while it still points at the screen, so a target set elsewhere
  // is kept.
  if (DrawTargetMemImg == &g_screen) DrawTargetMemImg = nullptr;
}

MEMIMG* GetScreenMemImg() { return IsMemImgInUse(&g_screen) ? &g_screen : nullptr; }

MEMIMG* GetScreenWorkMemImg(int alpha) {
  MEMIMG* work = alpha ? &g_workAlpha : &g_work;
  return IsMemImgInUse(work) ? work : nullptr;
}
