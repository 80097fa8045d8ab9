// The volume texture of full-brightness colours that the programmable-shader
// draws look up, made at device creation.
#pragma once

#include <cstdint>

int CreateBrightnessVolumeTexture();
// The colour of the same hue and saturation as (r, g, b) at full brightness.
void ComputeMaxBrightnessColor(int r, int g, int b, std::uint8_t* outR, std::uint8_t* outG, std::uint8_t* outB);
