// The mask screen. Its buffers are made and released with the screen, but
// no operation fills a mask, so no mask is ever put into effect: drawing
// keeps its target, and the hooks round a draw only keep count of their
// nesting.
#include "graphics/mask/mask_screen.h"

#include <cstdint>

#include "core/base/fatal_exit.h"
#include "core/base/tracked_allocator.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphics_state.h"
#include "graphics/mask/mask_screen_device.h"
#include "graphics/render_state.h"
#include "graphics/screen_settings.h"
#include "image/memimg.h"

namespace {

struct MaskRecord {
  std::uint32_t check;
  std::uint8_t* buffer;
  int inUse;
  int width, height, pitch, reserved;
};

struct MaskScreenState {
  std::uint8_t* buffer;  // one byte a screen pixel, rows of the pitch
  int nesting;
  MEMIMG work;
  MaskRecord* records[kMaskSlotCount];
};

MaskScreenState g_mask;

}  // namespace

int DeleteMask(int handle) {
  if (handle < 0 || (handle & 0x78000000) != kMaskHandleKind) return -1;
  const int slot = handle & 0xFFFF;
  if (slot >= kMaskSlotCount) return -1;
  MaskRecord* record = g_mask.records[slot];
  if (record == nullptr || !record->inUse || (record->check << 16) != static_cast<std::uint32_t>(handle & 0x07FF0000))
    return -1;
  TrackedFree(record->buffer);
  TrackedFree(record);
  g_mask.records[slot] = nullptr;
  return 0;
}

int DeleteAllMasks() {
  for (int slot = 0; slot < kMaskSlotCount; ++slot) {
    if (const MaskRecord* record = g_mask.records[slot])
      DeleteMask(kMaskHandleKind | static_cast<int>(record->check << 16) | slot);
  }
  return 0;
}

int IsMaskScreenEnabled() { return MaskScreenRequested; }

int CreateMaskScreen(int flag) {
  if (!flag) return 0;
  const ScreenSettings& screen = Screen();
  if (g_mask.buffer == nullptr) {
    const int pitch = (screen.width + 3) / 4 * 4;
    g_mask.buffer = static_cast<std::uint8_t*>(
        TrackedAllocZero(static_cast<std::size_t>(pitch) * screen.height, __FILE__, __LINE__));
    if (g_mask.buffer == nullptr) return -1;
  }
  if (HardwareRendererInUse()) {
    CreateDeviceMaskObjects(screen.width, screen.height);
  } else if (!IsMemImgInUse(&g_mask.work)) {
    if (InitMemImg(&g_mask.work, screen.width, screen.height, ScreenMemImgColorType()) != 0)
      FatalErrorFormat("マスク用 MEMIMG の作成に失敗しました\n");
  }
  return 0;
}

int DeleteMaskScreen() {
  TrackedFree(g_mask.buffer);
  g_mask.buffer = nullptr;
  if (IsMemImgInUse(&g_mask.work)) ReleaseMemImg(&g_mask.work);
  ReleaseDeviceMaskObjects();
  return 0;
}

// Only the request is kept: with no mask ever made, the draw target stays
// the drawable graph or the screen.
int EnableMaskScreen(int flag) {
  if (g_mask.buffer == nullptr) return -1;
  if (HardwareRendererInUse()) FlushVertexBatch();
  MaskScreenRequested = flag;
  return 0;
}

void BeginMaskDraw(RECT) { ++g_mask.nesting; }

void EndMaskDraw(RECT) {
  if (g_mask.nesting > 0) --g_mask.nesting;
}

int GetMaskDrawNesting() { return g_mask.nesting; }

// No mask screen was ever put into effect, so a rebuild has none to make
// again; only the request is given back.
int RestoreMaskScreen() {
  if (MaskScreenRequested) EnableMaskScreen(1);
  return 0;
}

int ReleaseMaskScreen() {
  if (MaskScreenRequested) EnableMaskScreen(0);
  DeleteMaskScreen();
  return 0;
}
