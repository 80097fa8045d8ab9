// Deleting graphs, the flag a deleted graph raises, and the file name a
// graph keeps for its restore after the device is rebuilt.
#include <cstring>

#include "WqLib.h"
#include "core/base/log_file.h"
#include "core/base/tracked_allocator.h"
#include "core/files/plain_file.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graph_record.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/blend_graph_binding.h"
#include "graphics/graphs/graph_kept_picture.h"
#include "graphics/graphs/graph_setup.h"
#include "graphics/screen_targets.h"

namespace {

// The one place a graph's movie is closed with it.
void CloseGraphMovie(GraphRecord* record) {
  // -1 means no movie, the value AllocGraphHandle starts each record with. Resetting it after the
  // close keeps a second call from closing the same movie again.
  if (record->movie != -1) CloseMovie(record->movie);
  record->movie = -1;
}

void ReleaseImageInfo(GraphImageInfo* info) {
  // A texture-held image releases its textures; otherwise its memory image is released only while
  // in use. The kept picture and the info block itself are freed either way.
  if (info->inTextures) ReleaseImageInfoTextures(info);
  else if (IsMemImgInUse(&info->image)) ReleaseMemImg(&info->image);
  FreeKeptPicture(info);
  TrackedFree(info);
}

}  // namespace

int DeleteGraph(int graph) {
  GraphRecord* record = FindGraphRecord(graph);
  if (record == nullptr) return -1;
  // Batched draws still pending are sent before any of the graph's pixels or textures are
  // released.
  FlushVertexBatch();
  // Drawing must not go on into a graph that is gone.
  if (GetDrawTarget() == graph) SelectDrawTarget(kBackScreen);
  // The blend graph is dropped before the image goes, so the renderer is left holding nothing from
  // it.
  DropBlendGraph(graph);
  CloseGraphMovie(record);
  GraphImageInfo* info = record->image;
  // The view is this record's own memory image. It is released whatever the image's share count.
  if (info != nullptr && !info->inTextures && IsMemImgInUse(&record->view)) ReleaseMemImg(&record->view);
  // Graphs made by DeriveGraph share the image info and raise its refCount. Only the last holder
  // frees it.
  if (info != nullptr && --info->refCount == 0) ReleaseImageInfo(info);
  record->image = nullptr;
  TrackedFree(record->pieces);
  record->pieces = nullptr;
  SetGraphFileName(graph, nullptr, -1);
  // The notify pointer is read before FreeGraphHandle frees the record; the flag is set to 1 only
  // after the handle is gone.
  int* notify = record->deleteNotify;
  FreeGraphHandle(graph);
  if (notify != nullptr) *notify = 1;
  return 0;
}

int DeleteAllGraphs() {
  if (!IsGraphicsStarted()) return 0;
  for (int slot = GraphSlotEnd() - 1; slot >= 0; --slot) {
    // GraphRecordAt gives null for empty slots, which are skipped.
    if (GraphRecord* record = GraphRecordAt(slot)) DeleteGraph(record->handle);
  }
  return 0;
}

int SetGraphDeleteNotifyFlag(int graph, int* flag) {
  GraphRecord* record = FindGraphRecord(graph);
  if (record == nullptr) return -1;
  record->deleteNotify = flag;
  // Registering resets the flag to 0, and DeleteGraph later sets it to 1. Null stops the
  // notification.
  if (flag != nullptr) *flag = 0;
  return 0;
}

int SetGraphFileName(int graph, const char* path, int other) {
  GraphRecord* record = FindGraphRecord(graph);
  if (record == nullptr) return -1;
  GraphFileName* shared = nullptr;
  // With no path, `other` names a graph whose file name block is shared. A null path with -1
  // clears the name.
  if (path == nullptr && other != -1) {
    const GraphRecord* from = FindGraphRecord(other);
    if (from == nullptr) return -1;
    shared = from->fileName;
  }
  GraphFileName* block = nullptr;
  if (path != nullptr) {
    char full[MAX_PATH];
    // A path that does not resolve returns -1 and leaves the old name in place.
    if (ResolveFullPath(path, full, nullptr) != 0) return -1;
    const std::size_t length = std::strlen(full);
    block = static_cast<GraphFileName*>(TrackedAlloc(sizeof(GraphFileName) + length, __FILE__, __LINE__));
    if (block == nullptr)
      return LogWrite("転送する画像ファイルのファイル名を保存するメモリ領域の確保に失敗しました\n"), -1;
    block->refCount = 1;
    std::memcpy(block->path, full, length + 1);
  } else if (shared != nullptr) {
    block = shared;
    ++block->refCount;
  }
  // The old block is released only after the new one is taken. Sharing a graph's own block with
  // itself raises its refCount and lowers it again (1 to 2 to 1), so the block is never freed
  // first.
  if (record->fileName != nullptr && --record->fileName->refCount == 0) TrackedFree(record->fileName);
  record->fileName = block;
  return 0;
}
