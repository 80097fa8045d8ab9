// The blend graph as the renderer in use holds it. The blend graph is
// always a live graph or none: deleting it takes it back first.
#include "graphics/graphs/blend_graph_binding.h"

#include "graphics/blend_weight_image.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "image/blend_tables.h"

int ApplyBlendGraph(const GraphRecord* record) {
  // The weight image is reset with null before either renderer is handled. Every path therefore
  // starts from no weight image, including the device path and the no-graph case.
  MakeBlendWeightImage(nullptr);
  if (!HardwareRendererInUse()) {
    BuildBlendImageTable(static_cast<int>(BlendBorderParam), static_cast<int>(BlendBorderRange));
    return record != nullptr ? MakeBlendWeightImage(&record->image->image) : 0;
  }
  if (!Device()) return -1;
  const int param = static_cast<int>(BlendBorderParam), range = static_cast<int>(BlendBorderRange);
  if (record == nullptr) {
    SetPendingBlendTexture(nullptr, param, range);
    return 0;
  }
  const GraphImageInfo* info = record->image;
  // A graph whose image does not live in textures has no texture to give the device. It fails with
  // -1, and the pending blend texture stays as it was.
  if (!info->inTextures) return -1;
  const GraphTextureEntry& first = info->entries[0];
  SetPendingBlendTexture(first.texture, param, range);
  // The texture's size and its reciprocals share one four-float array. A 256×128 texture gives
  // 256, 128, 0.00390625, 0.0078125.
  BlendTextureSize[0] = static_cast<float>(first.textureWidth);
  BlendTextureSize[1] = static_cast<float>(first.textureHeight);
  BlendTextureSize[2] = 1.0f / BlendTextureSize[0];
  BlendTextureSize[3] = 1.0f / BlendTextureSize[1];
  return 0;
}

void ReapplyBlendGraph() { ApplyBlendGraph(FindGraphRecord(BlendGraph)); }

void DropBlendGraph(int graph) {
  if (graph != BlendGraph) return;
  // BlendGraph is set to -1 before the renderer is cleared, so a later ReapplyBlendGraph looks up
  // -1 rather than the handle being deleted.
  BlendGraph = -1;
  ApplyBlendGraph(nullptr);
}
