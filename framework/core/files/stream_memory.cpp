// The memory stream's six operations.
#include "core/files/stream_memory.h"

#include <algorithm>
#include <cstring>

#include "core/base/tracked_allocator.h"

namespace {

// The handle is the MemoryStream pointer itself, cast back without a check, so every operation
// below needs a handle from OpenMemoryStream that has not been closed.
MemoryStream* AsMemoryStream(StreamHandle stream) { return reinterpret_cast<MemoryStream*>(stream); }

}  // namespace

StreamHandle OpenMemoryStream(const void* data, LONG size) {
  // The zeroed allocation starts position and the end flag at 0, so the first read starts at byte
  // 0. Only the pointer to the caller's data is stored, so that buffer must outlive the stream.
  auto* stream = static_cast<MemoryStream*>(TrackedAllocZero(sizeof(MemoryStream), "", 0));
  if (stream == nullptr) return 0;
  stream->data = static_cast<const BYTE*>(data);
  // A negative size becomes 0, which gives an empty stream whose first read sets the end flag.
  stream->size = std::max<LONG>(size, 0);
  return reinterpret_cast<StreamHandle>(stream);
}

int CloseMemoryStream(StreamHandle stream) {
  TrackedFree(AsMemoryStream(stream));
  return 0;
}

LONG MemoryStreamTell(StreamHandle stream) { return AsMemoryStream(stream)->position; }

int MemoryStreamSeek(StreamHandle stream, LONG offset, int origin) {
  MemoryStream* memory = AsMemoryStream(stream);
  // Origin 1 counts from the position, 2 from the end, and any other value from the start. The sum
  // is taken in long long, so a LONG offset cannot overflow it. Example: size 100, position 90,
  // Seek(30, 1) gives 120, clamped to 100.
  const long long base = origin == 1 ? memory->position : origin == 2 ? memory->size : 0;
  memory->position = static_cast<LONG>(std::clamp<long long>(base + offset, 0, memory->size));
  // A seek clears the end flag, even a seek to the end.
  memory->end = 0;
  return 0;
}

std::int64_t MemoryStreamRead(void* destination, std::size_t itemSize, std::size_t count, StreamHandle stream) {
  MemoryStream* memory = AsMemoryStream(stream);
  // Only a read that starts at the end sets the flag. A read that takes the last byte leaves the
  // flag clear.
  if (memory->position == memory->size) {
    memory->end = 1;
    return 0;
  }
  memory->end = 0;
  // Zero items write nothing.
  if (itemSize == 0 || count == 0) return 0;
  const auto remaining = static_cast<std::size_t>(memory->size - memory->position);
  const BYTE* source = memory->data + memory->position;
  // The count is cut to the whole items left. With 10 bytes left, item size 4 and count 5, 2 items
  // (8 bytes) are copied.
  if (count > remaining / itemSize) count = remaining / itemSize;
  if (count == 0) {
    // Fewer bytes than one item remain: they are delivered as one item.
    std::memcpy(destination, source, remaining);
    // The stream now sits at its end, so the next read sets the end flag and returns 0.
    memory->position = memory->size;
    return 1;
  }
  std::memcpy(destination, source, itemSize * count);
  memory->position += static_cast<LONG>(itemSize * count);
  return static_cast<std::int64_t>(count);
}

int MemoryStreamEof(StreamHandle stream) { return AsMemoryStream(stream)->end ? 1 : 0; }

// Always idle, since a memory read finishes within the call.
int MemoryStreamIdleCheck(StreamHandle /*stream*/) { return 1; }
