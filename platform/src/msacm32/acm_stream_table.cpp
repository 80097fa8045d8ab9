// The table of open ACM streams that handles are checked against.
#include "msacm32/acm_stream_table.h"

#include <mutex>
#include <unordered_map>

namespace wqplat {
namespace {

// Keeps each open stream's converter, owned by the table and keyed by a handle that is the stream
// object's own address, so handles stay distinct while their streams are open. One mutex, in a
// table built on first use, guards every add, lookup and removal. Removing a stream destroys it
// and its converter.
struct StreamTable {
  std::mutex lock;
  std::unordered_map<HACMSTREAM, std::unique_ptr<AcmStream>> streams;
};

StreamTable& Table() {
  static StreamTable table;
  return table;
}

}  // namespace

HACMSTREAM AddAcmStream(std::unique_ptr<AcmConverter> converter) {
  auto stream = std::make_unique<AcmStream>(AcmStream{std::move(converter)});
  const auto handle = reinterpret_cast<HACMSTREAM>(stream.get());
  StreamTable& table = Table();
  const std::lock_guard guard(table.lock);
  table.streams.emplace(handle, std::move(stream));
  return handle;
}

AcmStream* FindAcmStream(HACMSTREAM handle) {
  StreamTable& table = Table();
  const std::lock_guard guard(table.lock);
  const auto found = table.streams.find(handle);
  return found == table.streams.end() ? nullptr : found->second.get();
}

bool RemoveAcmStream(HACMSTREAM handle) {
  StreamTable& table = Table();
  const std::lock_guard guard(table.lock);
  return table.streams.erase(handle) == 1;
}

}  // namespace wqplat
