// The movie handle table: opening a file as a movie (the Theora player
// first, then DirectShow), closing it, and finding a handle's record.
#include <cstring>

#include "core/base/handle_slots.h"
#include "core/base/log_file.h"
#include "core/base/tracked_allocator.h"
#include "media/directshow_movie.h"
#include "media/movie_record.h"
#include "media/theora_context.h"
#include "sound/sound_state.h"

namespace {

// Decoded pictures the Theora thread keeps ahead of the shown frame.
constexpr int kTheoraStockSize = 10;

// Slots are indexed by a handle's low bits, and live counts the filled slots. nextCheck is stamped
// into each new record and its handle, so a handle from an earlier occupant of a reused slot
// carries a different check.
struct MovieHandleTable {
  MovieRecord* slots[kMovieSlotCount];
  int live;
  std::uint32_t nextCheck;
};

MovieHandleTable g_movies{};

// The movie's Vorbis track as a sound streamed from the file, tried with
// the Ogg Vorbis decoder alone; -1 when there is none.
int LoadMovieSound(const char* path) {
  // The sound module's create mode and decoder mask are saved, overridden for this one load, and
  // restored in reverse order. MovieSoundFlag is raised only around the load.
  const int createMode = GetSoundCreateMode();
  const int decoderMask = GetSoundDecoderMask();
  MovieSoundFlag = 1;
  SetSoundCreateMode(3);
  SetSoundDecoderMask(-5);
  const int sound = LoadSound(path, 1, -1);
  SetSoundDecoderMask(decoderMask);
  MovieSoundFlag = 0;
  SetSoundCreateMode(createMode);
  return sound;
}

// Width and height are optional outputs and are written only when non-null.
void OpenTheoraRecord(MovieRecord* record, const char* path, int* width, int* height) {
  record->sound = LoadMovieSound(path);
  TheoraMovieInfo info{};
  GetTheoraMovieInfo(record->theoraContext, &info);
  record->width = info.width;
  record->height = info.height;
  if (width != nullptr) *width = info.width;
  if (height != nullptr) *height = info.height;
  record->theora = 1;
  record->currentImage = GetTheoraFrameImage(record->theoraContext);
  record->windowOutput = 0;
}

}  // namespace

MovieRecord* GetMovieRecord(int handle) {
  return FindSlotRecord(g_movies.slots, kMovieSlotCount, kMovieHandleKind, handle);
}

int SetMovieUpdateCallback(int handle, MovieFrameCallback callback, int datum) {
  MovieRecord* record = GetMovieRecord(handle);
  if (record == nullptr) return -1;
  record->callback = callback;
  record->callbackDatum = datum;
  return 0;
}

int OpenMovie(const char* path, int* width, int* height, int outputMode) {
  int slot = 0;
  while (slot < kMovieSlotCount && g_movies.slots[slot] != nullptr) ++slot;
  if (slot == kMovieSlotCount) return -1;
  // Zeroed memory leaves theoraContext and file empty, which the tests below rely on.
  auto* record = static_cast<MovieRecord*>(TrackedAllocZero(sizeof(MovieRecord), "", 0));
  // An allocation failure returns LogWrite's result, with no slot taken.
  if (record == nullptr) return LogWrite("メモリの確保に失敗しました in OpenMovie");
  g_movies.slots[slot] = record;
  record->sound = -1;

  record->file = FileAccessOpen(path, 0, 1, 0);
  // Theora is tried first. A file that opens but yields no Theora context is closed again before
  // DirectShow tries the path.
  if (record->file != 0) record->theoraContext = OpenTheoraMovie(GetFileAccessTable(), record->file, kTheoraStockSize);
  if (record->theoraContext == nullptr && record->file != 0) {
    FileAccessClose(record->file);
    record->file = 0;
  }
  if (record->theoraContext != nullptr) {
    OpenTheoraRecord(record, path, width, height);
  } else {
    record->temporaryFile = 0;
    // On a DirectShow failure the record is freed and the slot cleared, leaving the table as it
    // was.
    if (OpenDirectShowMovie(record, path, width, height, outputMode) == -1) {
      TrackedFree(record);
      g_movies.slots[slot] = nullptr;
      return LogWrite("ムービーファイルオープン処理時にエラーが発生しました");
    }
    record->currentImage = &record->frameImage;
  }
  record->paused = 1;
  record->playing = 0;
  record->playType = 1;
  record->check = g_movies.nextCheck;
  // The check cycles from 0 to kHandleCheckLimit - 1.
  g_movies.nextCheck = (g_movies.nextCheck + 1) % kHandleCheckLimit;
  ++g_movies.live;
  return MakeSlotHandle(kMovieHandleKind, record->check, slot);
}

int CloseMovie(int handle) {
  MovieRecord* record = GetMovieRecord(handle);
  if (record == nullptr) return -1;
  // The decoder is closed before its file, and the sound handle is released with them.
  if (record->theora) {
    // The decoding thread reads the file until it has stopped.
    CloseTheoraMovie(record->theoraContext);
    if (record->file != 0) FileAccessClose(record->file);
    if (record->sound != -1) DeleteSoundHandle(record->sound, 0);
    record->theoraContext = nullptr;
    record->file = 0;
    record->sound = -1;
    record->theora = 0;
  }
  // Called for every record, Theora or not.
  ReleaseDirectShowMovie(record);
  TrackedFree(record);
  // The slot index comes from the handle's low bits, which GetMovieRecord has already matched.
  g_movies.slots[handle & kHandleIndexMask] = nullptr;
  --g_movies.live;
  return 0;
}

int MovieSlotHandle(int slot) {
  // Rebuilds the handle from the stored check, so it equals what OpenMovie returned for this slot.
  const MovieRecord* record = g_movies.slots[slot];
  return record != nullptr ? MakeSlotHandle(kMovieHandleKind, record->check, slot) : -1;
}
