// Folder change notices through inotify, and mount changes through the
// mount table's poll, both behind one epoll.
#include "kernel32/path_folder_watch.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "kernel32/debug_output.h"

namespace wqplat {
namespace {

// Names coming and going, and the folder itself going away; writes to the
// files inside do not change what a scan holds.
constexpr uint32_t kNameChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

constexpr uint32_t kNoticesReady = 1;
constexpr uint32_t kMountsChanged = 2;

void CloseIfOpen(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

void TellWatchLimitOnce() {
  static std::atomic<bool> told = false;
  if (told.exchange(true)) return;
  WriteSystemLine(
      "The limit of watched folders is reached: folders past it are checked at every lookup, which is slower. "
      "Raise fs.inotify.max_user_watches (sysctl) to watch them all.");
}

}  // namespace

bool FolderWatch::Start() {
  if (ready_ >= 0) return true;
  notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ready_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event notices{EPOLLIN, {.u32 = kNoticesReady}};
  if (notices_ < 0 || ready_ < 0 || epoll_ctl(ready_, EPOLL_CTL_ADD, notices_, &notices) != 0) {
    Stop();  // tried again at the next folder
    return false;
  }
  // Polling the mount table reports a change once, as an error and
  // priority data; without it (no /proc) mounts go untold.
  mounts_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  epoll_event mounts{EPOLLPRI, {.u32 = kMountsChanged}};
  if (mounts_ >= 0 && epoll_ctl(ready_, EPOLL_CTL_ADD, mounts_, &mounts) != 0) CloseIfOpen(&mounts_);
  return true;
}

int FolderWatch::Watch(const std::string& folder) {
  if (!Start()) return -1;
  const int watch = inotify_add_watch(notices_, folder.c_str(), kNameChanges);
  if (watch < 0 && errno == ENOSPC) TellWatchLimitOnce();
  return watch;
}

std::vector<FolderWatch::Change> FolderWatch::TakeChanges() {
  std::vector<Change> changes;
  if (ready_ < 0) return changes;
  epoll_event ready[2];
  const int count = epoll_wait(ready_, ready, 2, 0);
  bool notices_ready = false;
  for (int i = 0; i < count; ++i) {
    if (ready[i].data.u32 == kMountsChanged) {
      Change mounts;
      mounts.lost_track = true;
      changes.push_back(mounts);
    }
    if (ready[i].data.u32 == kNoticesReady) notices_ready = true;
  }
  alignas(inotify_event) char buffer[16 * 1024];
  while (notices_ready) {
    const ssize_t filled = read(notices_, buffer, sizeof buffer);
    if (filled <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= filled;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      Change change;
      change.watch = event.wd;
      if (event.len > 0)
        change.name = std::string(buffer + at + sizeof event, strnlen(buffer + at + sizeof event, event.len));
      change.folder_gone = (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) != 0;
      change.lost_track = (event.mask & IN_Q_OVERFLOW) != 0;
      changes.push_back(std::move(change));
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return changes;
}

void FolderWatch::Stop() {
  CloseIfOpen(&ready_);
  CloseIfOpen(&mounts_);
  CloseIfOpen(&notices_);
}

}  // namespace wqplat
