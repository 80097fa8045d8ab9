// Takes the table rows a kernel call works with from the renderer state.
#include "softrender/pixel_context.h"

#include <algorithm>

#include "image/blend_tables.h"
#include "image/memimg.h"
#include "softrender/draw_state.h"

PixelContext MakePixelContext(const MEMIMG* source) {
  // BlendParam is capped at 255, so the table rows indexed by it stay in range; a value of 300
  // draws as 255.
  const std::uint32_t param = std::min<std::uint32_t>(BlendParam, 255);
  const std::uint32_t bright = DrawBright & 0xFFFFFF;
  PixelContext context{};
  context.param = param;
  context.paramRow = BlendMulTable[param];
  // The pointer is offset by 255 to the difference-0 entry, so a signed difference indexes the row
  // directly.
  context.paramDiff = BlendDiffTable[param] + 255;
  context.paramMix6 = &BlendMul6Table[param / 4][0][0];
  context.tintBlue = BlendMulTable[bright & 0xFF];
  context.tintGreen = BlendMulTable[(bright >> 8) & 0xFF];
  context.tintRed = BlendMulTable[bright >> 16];
  if (source != nullptr) {
    context.palette = source->data->palette;
    context.key = source->data->transparentColor;
  }
  // For white, tint is false, which lets kernels skip the per-channel lookups.
  context.tint = bright != kDrawBrightWhite;
  return context;
}
