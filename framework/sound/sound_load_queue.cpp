// The worker thread that decodes queued sound loads, and their completion.
#include "sound/sound_load_queue.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/files/stream_memory.h"
#include "platform/windows.h"

namespace {

enum class LoadStage { kQueued, kDecoding, kDecoded };

struct QueueEntry {
  QueuedSoundLoad* load;
  LoadStage stage;
  HANDLE decoded;  // manual reset, set when the stage becomes kDecoded
};

struct LoadQueue {
  CRITICAL_SECTION lock;
  std::vector<QueueEntry> entries;  // in load order
  HANDLE worker;
  bool workerRunning;
  std::atomic<int> count;
};

LoadQueue& Queue() {
  // Never destroyed: a worker may still be leaving when the process ends.
  static LoadQueue* queue = [] {
    auto* created = new LoadQueue{};
    InitializeCriticalSection(&created->lock);
    return created;
  }();
  return *queue;
}

class QueueLock {
 public:
  QueueLock() { EnterCriticalSection(&Queue().lock); }
  ~QueueLock() { LeaveCriticalSection(&Queue().lock); }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;
};

QueueEntry* FindEntry(int handle) {
  auto& entries = Queue().entries;
  auto found = std::find_if(entries.begin(), entries.end(),
                            [handle](const QueueEntry& entry) { return entry.load->handle == handle; });
  return found == entries.end() ? nullptr : &*found;
}

void Decode(QueuedSoundLoad* load) {
  load->decodeResult = DecodeSoundToMemory(&load->decoder, &load->format, &load->pcm, &load->pcmBytes);
  CloseSoundDecoder(&load->decoder);
  CloseMemoryStream(load->memory);
}

void MarkDecoded(int handle) {
  QueueLock lock;
  QueueEntry* entry = FindEntry(handle);
  entry->stage = LoadStage::kDecoded;
  SetEvent(entry->decoded);
}

// Decodes the queued loads in order until none is left, then ends.
DWORD WINAPI DecodeQueuedLoads(LPVOID) {
  for (;;) {
    QueuedSoundLoad* next = nullptr;
    {
      QueueLock lock;
      for (QueueEntry& entry : Queue().entries) {
        if (entry.stage != LoadStage::kQueued) continue;
        entry.stage = LoadStage::kDecoding;
        next = entry.load;
        break;
      }
      if (next == nullptr) {
        Queue().workerRunning = false;
        return 0;
      }
    }
    Decode(next);
    MarkDecoded(next->handle);
  }
}

void StartWorker() {
  LoadQueue& queue = Queue();
  if (queue.workerRunning) return;
  if (queue.worker != nullptr) {
    WaitForSingleObject(queue.worker, INFINITE);
    CloseHandle(queue.worker);
  }
  DWORD id = 0;
  queue.worker = CreateThread(nullptr, 0, DecodeQueuedLoads, nullptr, 0, &id);
  // Decoding ahead must not slow the thread that waits for the screen.
  if (queue.worker != nullptr) SetThreadPriority(queue.worker, THREAD_PRIORITY_BELOW_NORMAL);
  queue.workerRunning = queue.worker != nullptr;
}

// Takes the handle's load out of the queue once it is decoded, decoding it
// here when the worker has not started on it.
QueuedSoundLoad* TakeDecoded(int handle) {
  LoadQueue& queue = Queue();
  HANDLE decoded = nullptr;
  QueuedSoundLoad* load = nullptr;
  {
    QueueLock lock;
    QueueEntry* entry = FindEntry(handle);
    if (entry == nullptr) return nullptr;
    load = entry->load;
    decoded = entry->decoded;
    if (entry->stage == LoadStage::kQueued) {
      entry->stage = LoadStage::kDecoding;
      decoded = nullptr;
    }
  }
  if (decoded == nullptr) {
    Decode(load);
    MarkDecoded(handle);
  } else {
    WaitForSingleObject(decoded, INFINITE);
  }
  QueueLock lock;
  QueueEntry* entry = FindEntry(handle);
  if (entry == nullptr) return nullptr;  // another thread took it meanwhile
  CloseHandle(entry->decoded);
  queue.entries.erase(queue.entries.begin() + (entry - queue.entries.data()));
  queue.count.fetch_sub(1, std::memory_order_release);
  return load;
}

}  // namespace

void QueueSoundLoad(QueuedSoundLoad* load) {
  LoadQueue& queue = Queue();
  QueueLock lock;
  queue.entries.push_back(QueueEntry{load, LoadStage::kQueued, CreateEventA(nullptr, TRUE, FALSE, nullptr)});
  queue.count.fetch_add(1, std::memory_order_release);
  StartWorker();
}

void CompleteQueuedSoundLoad(int handle) {
  if (Queue().count.load(std::memory_order_acquire) == 0) return;
  if (QueuedSoundLoad* load = TakeDecoded(handle)) StoreQueuedSoundLoad(load);
}

void CompleteAllQueuedSoundLoads() {
  LoadQueue& queue = Queue();
  while (queue.count.load(std::memory_order_acquire) != 0) {
    int handle = -1;
    {
      QueueLock lock;
      if (!queue.entries.empty()) handle = queue.entries.front().load->handle;
    }
    CompleteQueuedSoundLoad(handle);
  }
  HANDLE worker = nullptr;
  {
    QueueLock lock;
    worker = queue.worker;
    queue.worker = nullptr;
  }
  if (worker == nullptr) return;
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
}
