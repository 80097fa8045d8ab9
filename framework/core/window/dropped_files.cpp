// Keeping and freeing the names of files dropped on the window.
#include "core/window/dropped_files.h"

#include "core/base/tracked_allocator.h"
#include "platform/shell32.h"

namespace {

struct DroppedFiles {
  char* names[kMaxDroppedFiles];
  int count;
};

DroppedFiles g_dropped;

// An index of all ones asks DragQueryFileA for the number of files dropped.
constexpr UINT kQueryCount = 0xFFFFFFFFu;

}  // namespace

void StoreDroppedFiles(HDROP drop) {
  const UINT count = DragQueryFileA(drop, kQueryCount, nullptr, 0);
  // Names add up across drops until FreeDroppedFileNames; files past kMaxDroppedFiles are skipped.
  for (UINT i = 0; i < count && g_dropped.count < kMaxDroppedFiles; ++i) {
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    // The queried length leaves out the terminator, hence the + 1.
    char* name = static_cast<char*>(TrackedAlloc(length + 1, "", 0));
    // If allocation fails, the names kept so far stay and DragFinish still runs.
    if (name == nullptr) break;
    DragQueryFileA(drop, i, name, length + 1);
    g_dropped.names[g_dropped.count++] = name;
  }
  DragFinish(drop);
}

int FreeDroppedFileNames() {
  for (int i = 0; i < g_dropped.count; ++i) TrackedFree(g_dropped.names[i]);
  g_dropped.count = 0;
  return 0;
}
