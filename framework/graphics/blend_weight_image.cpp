// The weight image behind BlendMemImg: made for the blend graph's picture,
// filled from it at each draw that weighs by it.
#include "graphics/blend_weight_image.h"

#include <algorithm>

#include "graphics/render_state.h"
#include "softrender/blend_weights.h"

namespace {

MEMIMG g_weights;
const MEMIMG* g_picture;

}  // namespace

int MakeBlendWeightImage(const MEMIMG* picture) {
  BlendMemImg = nullptr;
  if (IsMemImgInUse(&g_weights)) ReleaseMemImg(&g_weights);
  g_picture = picture;
  if (picture == nullptr) return 0;
  if (InitMemImg(&g_weights, picture->width, picture->height, kMemImgChannel8) != 0) return -1;
  BlendMemImg = &g_weights;
  return 0;
}

const MEMIMG* BlendWeightsForDraw(const MEMIMG* source) {
  if (BlendMemImg == nullptr) return nullptr;
  DeriveBlendWeights(BlendMemImg, g_picture, std::min(source->width, g_picture->width),
                     std::min(source->height, g_picture->height));
  return BlendMemImg;
}
