// The table of sound handles: adding, finding and deleting sound records.
#include "WqLib.h"
#include "core/base/handle_slots.h"
#include "core/base/tracked_allocator.h"
#include "sound/sound_record.h"
#include "sound/sound_state.h"

namespace {

// hint is kept above every occupied slot, so the slot at hint is free while hint is below the slot
// count. live counts records in slots, including ones waiting for their sharers.
struct SoundHandleTable {
  SoundRecord* slots[kSoundSlotCount];
  int live;
  int hint;
  std::uint32_t nextCheck;
};

SoundHandleTable g_sounds{};

int MakeHandle(std::uint32_t check, int slot) { return MakeSlotHandle(kSoundHandleKind, check, slot); }

int FreeSlot() {
  // Example: slots 0 to 2 in use gives hint 3, and slot 3 is returned at once. Once hint reaches
  // the count, holes below it are found by a linear scan, and -1 means the table is full.
  if (g_sounds.hint < kSoundSlotCount) return g_sounds.hint;
  for (int slot = 0; slot < kSoundSlotCount; ++slot) {
    if (g_sounds.slots[slot] == nullptr) return slot;
  }
  return -1;
}

// The PCM goes with the last buffer released.
void ReleasePcmRecord(SoundRecord* record) {
  for (SoundBuffer& buffer : record->buffers) {
    if (buffer.valid) ReleaseSoundBuffer(&buffer);
  }
}

}  // namespace

SoundRecord* FindSoundRecord(int handle) {
  return FindSlotRecord(g_sounds.slots, kSoundSlotCount, kSoundHandleKind, handle);
}

int SoundHandleCount() {
  SoundLockGuard lock;
  return g_sounds.live;
}

int AddSoundData(int requestedHandle) {
  SoundLockGuard lock;
  int slot = -1;
  std::uint32_t check = 0;
  bool requested = false;
  // A requested handle is honoured only when its slot index is in range and the slot is empty. Its
  // check comes from the handle itself; otherwise a fresh slot and check are used without any
  // message.
  if (requestedHandle >= 0 && (requestedHandle & kHandleIndexMask) < kSoundSlotCount &&
      g_sounds.slots[requestedHandle & kHandleIndexMask] == nullptr) {
    slot = requestedHandle & kHandleIndexMask;
    check = HandleCheck(requestedHandle);
    requested = true;
  } else {
    if (g_sounds.live >= kSoundSlotCount) return LogWrite("サウンドの数が許容量を越えました\n");
    slot = FreeSlot();
    if (slot < 0) return LogWrite("サウンドの数が許容量を越えました\n");
  }
  auto* record = static_cast<SoundRecord*>(TrackedAllocZero(sizeof(SoundRecord), __FILE__, __LINE__));
  if (record == nullptr) return LogWrite("メモリ領域の確保に失敗しました in AddSoundData");
  if (!requested) {
    // Fresh handles take successive check values that wrap at kHandleCheckLimit, so handles made
    // for the same slot differ over time.
    check = g_sounds.nextCheck;
    g_sounds.nextCheck = (g_sounds.nextCheck + 1) % kHandleCheckLimit;
  }
  record->check = check;
  record->owner = -1;
  record->currentUser = -1;
  record->writePosition = kRingNotFilled;
  record->fillGuard = -1;
  g_sounds.slots[slot] = record;
  ++g_sounds.live;
  // Keeps hint above the new slot; example: filling slot 7 with hint 5 sets hint to 8.
  if (g_sounds.hint <= slot) g_sounds.hint = slot + 1;
  if (g_sounds.live > g_sounds.hint) g_sounds.hint = g_sounds.live;
  return MakeHandle(check, slot);
}

int DeleteSoundHandleRecord(int handle) {
  SoundLockGuard lock;
  SoundRecord* record = FindSoundRecord(handle);
  if (record == nullptr) return -1;
  // The sound is stopped before its buffers or sources go, so nothing is playing from them when
  // they are released.
  if (record->stream) {
    StopStreamSound(handle);
  } else {
    StopSoundHandle(handle);
  }
  if (!record->stream) {
    ReleasePcmRecord(record);
  } else {
    SoundRecord* owner = record->owner != -1 ? FindSoundRecord(record->owner) : nullptr;
    if (owner != nullptr) {
      // A sharer leaving its owner lowers the owner's share count. An owner whose own delete was
      // put off is deleted now that its last sharer is gone.
      --owner->shareCount;
      if (owner->deletePending && owner->shareCount == 0) DeleteSoundHandleRecord(record->owner);
    }
    // A record that others still share stays in its slot and in live, marked pending, until its
    // last sharer is deleted.
    if (record->shareCount != 0) {
      record->deletePending = 1;
      return 0;
    }
    ReleaseStreamSoundRecord(record);
  }
  // The slot comes from the index bits of the handle, the same bits FindSoundRecord was given.
  const int slot = handle & kHandleIndexMask;
  TrackedFree(record);
  g_sounds.slots[slot] = nullptr;
  --g_sounds.live;
  LowerSlotHint(g_sounds.slots, slot, &g_sounds.hint);
  return 0;
}

int DeleteSoundHandle(int handle, int /*unused*/) {
  if (!SoundStarted()) return -1;
  return DeleteSoundHandleRecord(handle);
}

int DeleteAllSoundHandles() {
  SoundLockGuard lock;
  for (int slot = 0; slot < kSoundSlotCount; ++slot) {
    SoundRecord* record = g_sounds.slots[slot];
    // The handle is rebuilt from the stored check and the slot index, so every occupied slot is
    // found again.
    if (record != nullptr) DeleteSoundHandleRecord(MakeHandle(record->check, slot));
  }
  // A record whose delete waits for its sharers went with the last of them.
  return 0;
}
