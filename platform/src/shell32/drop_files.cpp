// The file lists behind HDROP handles and their queries.
#include "shell32/drop_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "user32/window_table.h"

namespace wqplat {
namespace {

std::mutex drop_lock;
// Maps each handle to its file list from CreateDropHandle until DragFinish erases it.
std::map<HDROP, std::vector<std::string>> drops;
// Handles are values drawn from this counter, not addresses of memory.
std::uintptr_t next_drop_handle = 0x2000;

}  // namespace

HDROP CreateDropHandle(std::vector<std::string> names) {
  std::lock_guard lock(drop_lock);
  HDROP handle = reinterpret_cast<HDROP>(next_drop_handle);
  // The counter advances by 4, so every call made under the lock gets a different handle.
  next_drop_handle += 4;
  drops[handle] = std::move(names);
  return handle;
}

}  // namespace wqplat

using namespace wqplat;

void DragAcceptFiles(HWND window, BOOL accept) {
  auto record = FindWindowRecord(window);
  // A handle with no window record is ignored.
  if (!record) return;
  std::lock_guard lock(UserLock());
  record->accepts_files = accept != FALSE;
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
  std::lock_guard lock(drop_lock);
  auto found = drops.find(drop);
  if (found == drops.end()) return 0;
  const std::vector<std::string>& names = found->second;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  const std::string& name = names[index];
  // With no buffer, the result is the name's length without its terminator.
  if (!file) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  // size includes the terminator. A 10-byte name with size 5 copies 4 bytes and returns 4.
  std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
  name.copy(file, copied);
  file[copied] = '\0';
  return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) {
  std::lock_guard lock(drop_lock);
  // A handle that is unknown or already finished erases nothing.
  drops.erase(drop);
}
