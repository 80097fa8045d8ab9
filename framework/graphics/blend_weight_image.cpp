// The weight image behind BlendMemImg: made for the blend graph's picture,
// read from it where draws need weights, and kept until the picture's
// pixels may have changed.
#include "graphics/blend_weight_image.h"

#include <algorithm>

#include "graphics/render_state.h"
#include "softrender/blend_weights.h"

namespace {

MEMIMG g_weights;
const MEMIMG* g_picture;
// The top-left rectangle whose weights are current.
int g_currentWidth, g_currentHeight;

void ForgetAll() { g_currentWidth = g_currentHeight = 0; }

bool SharesPicturePixels(const MEMIMG* image) {
  return g_picture != nullptr && image != nullptr && image->data == g_picture->data;
}

}  // namespace

int MakeBlendWeightImage(const MEMIMG* picture) {
  BlendMemImg = nullptr;
  if (IsMemImgInUse(&g_weights)) ReleaseMemImg(&g_weights);
  g_picture = picture;
  ForgetAll();
  if (picture == nullptr) return 0;
  if (InitMemImg(&g_weights, picture->width, picture->height, kMemImgChannel8) != 0) return -1;
  BlendMemImg = &g_weights;
  return 0;
}

const MEMIMG* BlendWeightsForDraw(const MEMIMG* source) {
  if (BlendMemImg == nullptr) return nullptr;
  const int width = std::min(source->width, g_picture->width), height = std::min(source->height, g_picture->height);
  if (SharesPicturePixels(DrawTargetMemImg)) {
    // Each draw may write the picture it is weighed by: nothing is kept.
    ForgetAll();
    DeriveBlendWeights(BlendMemImg, g_picture, RECT{0, 0, width, height});
    return BlendMemImg;
  }
  // Grown to cover the source: the columns beyond the current ones over
  // its rows, then the rows below over the widened columns.
  const int grownWidth = std::max(width, g_currentWidth), grownHeight = std::max(height, g_currentHeight);
  if (grownWidth > g_currentWidth)
    DeriveBlendWeights(BlendMemImg, g_picture, RECT{g_currentWidth, 0, grownWidth, g_currentHeight});
  if (grownHeight > g_currentHeight)
    DeriveBlendWeights(BlendMemImg, g_picture, RECT{0, g_currentHeight, grownWidth, grownHeight});
  g_currentWidth = grownWidth;
  g_currentHeight = grownHeight;
  return BlendMemImg;
}

void ForgetBlendWeightsOf(const MEMIMG* image) {
  if (SharesPicturePixels(image)) ForgetAll();
}
