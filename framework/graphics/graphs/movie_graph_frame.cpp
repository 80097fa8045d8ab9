// Copying a movie's new frame into its graph: a Theora frame through the
// YUV surface stretched onto the graph's texture when the device made one,
// else through the movie's RGB image, which goes into the textures or the
// graph's MEMIMG like any image.
#include "graphics/graphs/movie_graph_frame.h"

#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_transfer.h"
#include "media/theora_context.h"

namespace {

void StretchSurfaceOntoGraph(D_IDirect3DSurface9* surface, const GraphImageInfo& info) {
  const GraphTextureEntry& entry = info.entries[0];
  const RECT used{0, 0, entry.usedWidth, entry.usedHeight};
  D_IDirect3DSurface9* level0 = nullptr;
  if (entry.texture->GetSurfaceLevel(0, &level0) != 0) return;
  // Quads batched with the old frame are drawn before it changes.
  FlushVertexBatch();
  Device()->StretchRect(surface, nullptr, level0, &used, D_D3DTEXF_LINEAR);
  level0->Release();
}

}  // namespace

void UpdateMovieGraphFrame(MovieRecord* record, int graph) {
  const GraphRecord* graphRecord = FindGraphRecord(graph);
  if (graphRecord == nullptr) return;
  const GraphImageInfo& info = *graphRecord->image;
  if (record->theora) {
    TheoraContext* context = record->theoraContext;
    if (info.inTextures && GetTheoraYV12Surface(context) != nullptr) {
      const int converted = ConvertTheoraFrame(context, 0, 1);
      // A failed lock releases the surface and makes another, or gives up:
      // the surface is asked for again, and a frame it could not take goes
      // through the image.
      D_IDirect3DSurface9* surface = GetTheoraYV12Surface(context);
      if (surface != nullptr && context->surfaceConverted) {
        if (converted == 1) StretchSurfaceOntoGraph(surface, info);
        return;
      }
    }
    if (ConvertTheoraFrame(context, 1, 0) == 0) return;
  }
  const BaseImage* image = record->currentImage;
  const RECT whole{0, 0, image->width, image->height};
  TransferImageToGraph(graph, whole, 0, 0, record->currentImage, nullptr, 0, 1);
}
