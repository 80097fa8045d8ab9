// The render-state globals and their initial values (the software kernels
// keep the part they read themselves).
#include "graphics/render_state.h"

#include "graphics/blend_weight_image.h"

MEMIMG* DrawTargetMemImg;
MEMIMG* BlendMemImg;
float DrawAreaF[4];
int DrawAreaEmpty;
RECT DrawAreaRequest;
int DrawTargetSize[2];
int BlendGraph;
std::uint32_t BlendBorderParam;
std::uint32_t BlendBorderRange;
float BlendTextureSize[4];
std::uint32_t DrawMode;
int NoBlendUsesParamAlpha;
int DrawSuspended;
std::uint32_t TransparentColor;
int UseTransparentColor;
int TransparentFromTopLeft;
FogSettings Fog;
int MaskScreenRequested;

// DrawSuspended is not touched here.
void ResetRenderState(MEMIMG* drawTarget, int targetWidth, int targetHeight) {
  DrawTargetMemImg = drawTarget;
  MakeBlendWeightImage(nullptr);
  // The draw area starts as the whole target, kept both as an integer rectangle and as floats.
  DrawArea = RECT{0, 0, targetWidth, targetHeight};
  DrawAreaF[0] = 0.0f;
  DrawAreaF[1] = 0.0f;
  DrawAreaF[2] = static_cast<float>(targetWidth);
  DrawAreaF[3] = static_cast<float>(targetHeight);
  DrawAreaEmpty = 0;
  // Recording the full target as the last request means a later read of DrawAreaRequest matches
  // the area actually in use.
  DrawAreaRequest = DrawArea;
  DrawTargetSize[0] = targetWidth;
  DrawTargetSize[1] = targetHeight;
  BlendMode = kBlendNone;
  BlendParam = 0;
  DrawBright = kDrawBrightWhite;
  // -1 means no blend graph, which is why BlendTextureSize is zeroed just below.
  BlendGraph = -1;
  BlendBorderParam = 0;
  BlendBorderRange = 0;
  for (float& value : BlendTextureSize) value = 0.0f;
  DrawMode = 0;
  NoBlendUsesParamAlpha = 0;
  TransparentColor = 0;
  UseTransparentColor = 1;
  TransparentFromTopLeft = 0;
  // Linear fog (mode 3) in opaque white from 0 to 1500.
  Fog = FogSettings{3, 0xFFFFFFFFu, 0.0f, 1500.0f};
  // Mask drawing starts out requested.
  MaskScreenRequested = 1;
}
