// The values every pixel operation reads, taken from the renderer state and
// the blend tables once per kernel call.
#pragma once

#include <algorithm>
#include <cstdint>

#include "image/blend_tables.h"
#include "image/memimg.h"
#include "softrender/draw_state.h"

struct PixelContext {
  std::uint32_t param;            // BlendParam
  const std::uint32_t* paramRow;  // BlendMulTable row of the parameter
  const std::int32_t* paramDiff;  // BlendDiffTable row of the parameter, at difference 0
  const std::uint8_t* paramMix6;  // BlendMul6Table slice of the parameter / 4
  const std::uint32_t* tintBlue;  // BlendMulTable rows of the DrawBright bytes
  const std::uint32_t* tintGreen;
  const std::uint32_t* tintRed;
  const std::uint8_t* palette;  // the source's palette (palettised sources)
  std::uint32_t key;            // the source's transparent colour
  bool tint;                    // DrawBright is not white
};

// Fills the context from BlendParam, DrawBright and the source image (null
// for the colour kernels, which have no palette or transparent colour).
// Inline, as every draw call takes one, and written field by field into the
// job's own context: a context built apart and copied in was read back in
// wider pieces than it had just been stored in, which stalls the copy.
inline void SetPixelContext(PixelContext& context, const MEMIMG* source) {
  const std::uint32_t param = std::min<std::uint32_t>(BlendParam, 255);
  const std::uint32_t bright = DrawBright & 0xFFFFFF;
  context.param = param;
  context.paramRow = BlendMulTable[param];
  context.paramDiff = BlendDiffTable[param] + 255;
  context.paramMix6 = &BlendMul6Table[param / 4][0][0];
  context.tintBlue = BlendMulTable[bright & 0xFF];
  context.tintGreen = BlendMulTable[(bright >> 8) & 0xFF];
  context.tintRed = BlendMulTable[bright >> 16];
  context.palette = source != nullptr ? source->data->palette : nullptr;
  context.key = source != nullptr ? source->data->transparentColor : 0;
  context.tint = bright != kDrawBrightWhite;
}
