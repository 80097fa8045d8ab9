// The software screen's blend image: the weights of the blend graph's
// picture, one byte per pixel, as the kernels take them. BlendMemImg points
// here while the software screen has a blend graph. The weights are read
// from the picture again by every draw that uses them, so they follow
// whatever changes the picture: a new picture put into the graph, or draws
// into it.
#pragma once

#include "image/memimg.h"

// Makes a weight image the size of the picture and points BlendMemImg at
// it; a null picture, or one that finds no memory (-1), leaves none. The
// picture must outlive the weight image: the blend graph's deletion makes
// it none first.
int MakeBlendWeightImage(const MEMIMG* picture);
// The blend image of a draw of the source, its weights read from the
// picture where the source's pixels take them (the source's size from the
// top-left); null with no blend image.
const MEMIMG* BlendWeightsForDraw(const MEMIMG* source);
