// The screen readers of the screen-test fixture.
#include "support/framework/screen_test_support.h"

#include "graphics/screen/screen_memimg.h"

namespace wqtest {

std::uint32_t ScreenTest::ScreenPixel(int x, int y) {
  const MEMIMG* screen = GetScreenMemImg();
  const auto* row = reinterpret_cast<const std::uint32_t*>(screen->pixels + y * screen->data->pitch);
  return row[x] & 0xFFFFFF;
}

int ScreenTest::CountLitPixels(int left, int top, int right, int bottom) {
  int lit = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) lit += ScreenPixel(x, y) != 0 ? 1 : 0;
  return lit;
}

}  // namespace wqtest
