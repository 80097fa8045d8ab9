// The blend image the kernels weigh a draw by, read from a picture in
// colour: one byte per pixel, the weight that pixel of the picture gives
// through the border table, so that the kernels read weights as they stand.
#pragma once

#include "image/memimg.h"

// Writes the weights of the pixels of a direct colour picture in the
// rectangle into the same pixels of the one-byte image: a picture with
// alpha gives its alpha; one without gives 0 on its transparent colour and
// 255 elsewhere, as a transparent draw of it leaves those pixels out or
// draws them. Each is then mapped through BlendImageAlphaTable as it stands.
// Both images cover the rectangle.
void DeriveBlendWeights(MEMIMG* weights, const MEMIMG* picture, const RECT& area);
