// The software screen's blend image: the weights of the blend graph's
// picture, one byte per pixel, as the kernels take them. BlendMemImg points
// here while the software screen has a blend graph. The weights are read
// from the picture once and kept, over the rectangle at its top-left that
// the draws so far have covered, until the picture's pixels may have
// changed: a picture put into the graph, a fill or copy into it, or the
// graph (or a graph sharing its pixels) made the draw target, which every
// draw and text may then write. While it is the draw target every draw
// reads them afresh. A new blend graph, border or range starts over.
#pragma once

#include "image/memimg.h"

// Makes a weight image the size of the picture, none of it read yet, and
// points BlendMemImg at it; a null picture, or one that finds no memory
// (-1), leaves none. The picture must outlive the weight image: the blend
// graph's deletion makes it none first.
int MakeBlendWeightImage(const MEMIMG* picture);
// The blend image of a draw of the source, its weights current where the
// source's pixels take them (the source's size from the top-left); null
// with no blend image.
const MEMIMG* BlendWeightsForDraw(const MEMIMG* source);
// Tells the blend image that the pixels of `image` have been written, or
// may be from now on (it became the draw target); weights read from those
// pixels are read again. Any image may be told: one that shares no pixels
// with the picture changes nothing.
void ForgetBlendWeightsOf(const MEMIMG* image);
