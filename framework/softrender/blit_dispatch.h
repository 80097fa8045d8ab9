// The choice the image and colour kernels make before their first pixel:
// which combination of mode and selectors a call draws, or that it draws
// nothing. Mode 1 at full strength draws as mode 0; modes 1 and 2 at
// parameter 0 draw nothing, and so does mode 3 for direct-colour sources (a
// palettised source still runs its subtract with the source scaled to 0).
// Inline: every draw call makes the choice, many of them for a few pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

#include "image/memimg.h"
#include "softrender/blend_combo.h"
#include "softrender/draw_state.h"

namespace blit_dispatch {

struct DrawnMode {
  int slot;
  std::uint32_t mode;
  std::uint32_t param;
};

inline std::optional<DrawnMode> PickDrawnMode(bool palette) {
  std::uint32_t mode = BlendMode;
  const std::uint32_t param = std::min<std::uint32_t>(BlendParam, 255);
  if (mode == 1 && param == 255) mode = 0;
  if (param == 0 && (mode == 1 || mode == 2 || (mode == 3 && !palette))) return std::nullopt;
  const int slot = DrawnModeSlot(mode);
  if (slot < 0) return std::nullopt;
  return DrawnMode{slot, mode, param};
}

}  // namespace blit_dispatch

// The combination index for the current BlendMode and BlendParam, the
// source's flags, the blend image and the transparent argument; nothing for
// a mode that is not drawn or a parameter that draws nothing.
inline std::optional<std::size_t> PickBlitCombo(const MEMIMG* src, bool blend, int transparent) {
  const bool palette = src->data->paletteFlag == 1;
  const std::optional<blit_dispatch::DrawnMode> drawn = blit_dispatch::PickDrawnMode(palette);
  if (!drawn) return std::nullopt;
  const bool tint = (DrawBright & 0xFFFFFF) != kDrawBrightWhite;
  const bool alpha = !palette && src->data->alphaFlag == 1;
  return ComboIndex(drawn->slot, blend, tint, alpha, transparent != 0, ParamCaseFor(drawn->mode, drawn->param));
}

// The same for one colour drawn without selectors (the rules of a
// direct-colour source).
inline std::optional<std::size_t> PickFlatCombo() {
  const std::optional<blit_dispatch::DrawnMode> drawn = blit_dispatch::PickDrawnMode(false);
  if (!drawn) return std::nullopt;
  return ComboIndex(drawn->slot, false, false, false, false, ParamCase::kAny);
}
