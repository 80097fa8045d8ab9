// The threaded PlainFile's reader thread and its request handshake.
#include "core/files/plain_file_thread.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel32.h"

namespace {

// Only a thread with a cache wakes after this pause without requests, to read ahead; a thread
// without one waits for requests with no timeout.
constexpr DWORD kReadAheadPauseMs = 100;

// Passing a high word of 0 makes the system take the position as unsigned, so a position of 2 GiB
// or more moves forward rather than backward.
bool MoveFilePointer(HANDLE file, DWORD position) {
  LONG high = 0;
  return SetFilePointer(file, static_cast<LONG>(position), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

// After a pause without requests, fills the cache behind the bytes held.
void ReadAhead(PlainFileThreadBlock* block) {
  // New bytes go right after the ones held: with cachePosition 4096 and cacheHeld 1000, it reads
  // at 5096 into cache + 1000, at most 0x20000 - 1000 bytes. At the end of the file the read
  // yields 0 and cacheHeld stays.
  if (block->file == nullptr || block->cacheHeld == PLAIN_FILE_CACHE_SIZE) return;
  block->cacheHeld += ReadPlainFileAt(block->file, block->cachePosition + block->cacheHeld,
                                      block->cache + block->cacheHeld, PLAIN_FILE_CACHE_SIZE - block->cacheHeld);
}

// Serves the cached bytes at the request's position first, then reads the
// rest from the file. readCount becomes the number of bytes delivered.
void ServeRead(PlainFileThreadBlock* block) {
  BYTE* destination = block->readDestination;
  DWORD position = block->readPosition;
  DWORD wanted = block->readCount;
  DWORD delivered = 0;
  // The cache is used only when the request starts exactly at cachePosition: with 50 bytes held at
  // 100, a read of 80 at 100 takes 50 from the cache and 30 from the file at 150, then leaves the
  // cache empty at 180.
  if (block->cacheHeld > 0 && position == block->cachePosition) {
    const DWORD n = std::min(wanted, block->cacheHeld);
    std::memcpy(destination, block->cache, n);
    destination += n;
    position += n;
    wanted -= n;
    delivered += n;
    block->cachePosition += n;
    block->cacheHeld -= n;
    // Shifts the remaining bytes down so that cache[0] is again the byte at cachePosition.
    std::memmove(block->cache, block->cache + n, block->cacheHeld);
  }
  if (wanted > 0) {
    const DWORD read = ReadPlainFileAt(block->file, position, destination, wanted);
    delivered += read;
    // After a read from the file, the cache restarts empty just behind it, so read-ahead continues
    // from there.
    if (block->cache != nullptr) {
      block->cacheHeld = 0;
      block->cachePosition = position + read;
    }
  }
  block->readCount = delivered;
}

}  // namespace

DWORD ReadPlainFileAt(HANDLE file, DWORD position, BYTE* destination, DWORD count) {
  DWORD read = 0;
  if (!MoveFilePointer(file, position) || !ReadFile(file, destination, count, &read, nullptr)) return 0;
  return read;
}

// The done event is manual-reset, so it stays signalled until the next request and repeated waits
// on an idle thread return at once.
void WaitPlainFileRequestDone(PlainFileThreadBlock* block) { WaitForSingleObject(block->doneEvent, INFINITE); }

// The command is written before the events change, and done is reset before request is set, so a
// waiter never takes the previous request's done signal for this one.
void IssuePlainFileRequest(PlainFileThreadBlock* block, DWORD command) {
  block->command = command;
  ResetEvent(block->doneEvent);
  SetEvent(block->requestEvent);
}

DWORD FileReaderThread(void* parameter) {
  auto* block = static_cast<PlainFileThreadBlock*>(parameter);
  for (;;) {
    const DWORD wait = WaitForSingleObject(block->requestEvent, block->cache != nullptr ? kReadAheadPauseMs : INFINITE);
    if (wait == WAIT_TIMEOUT) {
      ReadAhead(block);
      continue;
    }
    // Manual reset: it is cleared before done is set, since the caller may issue the next request
    // as soon as done is signalled.
    ResetEvent(block->requestEvent);
    switch (block->command) {
      case PLAIN_FILE_OPEN:
        // Opened with no sharing, so other opens of this file fail while the thread holds it.
        block->file = CreateFileA(block->path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (block->file == INVALID_HANDLE_VALUE) {
          block->file = nullptr;
          block->openFailed = 1;
          block->threadEnded = 1;
          // The thread signals done itself before ending, so the caller's wait returns and it can
          // then see openFailed.
          SetEvent(block->doneEvent);
          return 0;
        }
        break;
      case PLAIN_FILE_CLOSE:
        // The thread keeps running with no file; ReadAhead then does nothing.
        CloseHandle(block->file);
        block->file = nullptr;
        break;
      case PLAIN_FILE_READ: ServeRead(block); break;
      case PLAIN_FILE_SEEK:
        MoveFilePointer(block->file, block->seekPosition);
        if (block->cache != nullptr) {
          block->cacheHeld = 0;
          block->cachePosition = block->seekPosition;
        }
        break;
      case PLAIN_FILE_END:
        if (block->file != nullptr) CloseHandle(block->file);
        block->file = nullptr;
        block->threadEnded = 1;
        // Done is set here because the return skips the loop's final SetEvent; the caller waits
        // for it before waiting for the thread to end.
        SetEvent(block->doneEvent);
        return 0;
    }
    SetEvent(block->doneEvent);
  }
}
