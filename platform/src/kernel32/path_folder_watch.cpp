// Folder change notices through inotify.
#include "kernel32/path_folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace wqplat {
namespace {

// Names coming and going, and the folder itself going away; writes to the
// files inside do not change what a scan holds.
constexpr uint32_t kNameChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

int FolderWatch::Watch(const std::string& folder) {
  if (notices_ < 0) notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notices_ < 0) return -1;
  return inotify_add_watch(notices_, folder.c_str(), kNameChanges);
}

std::vector<FolderWatch::Change> FolderWatch::TakeChanges() {
  std::vector<Change> changes;
  if (notices_ < 0) return changes;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t filled = read(notices_, buffer, sizeof buffer);
    if (filled <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= filled;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      Change change;
      change.watch = event.wd;
      if (event.len > 0)
        change.name = std::string(buffer + at + sizeof event, strnlen(buffer + at + sizeof event, event.len));
      change.folder_gone = (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
      change.notices_lost = (event.mask & IN_Q_OVERFLOW) != 0;
      changes.push_back(std::move(change));
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return changes;
}

void FolderWatch::Stop() {
  if (notices_ >= 0) close(notices_);
  notices_ = -1;
}

}  // namespace wqplat
