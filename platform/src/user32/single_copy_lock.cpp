// The per-display lock files that tell other copies a window class is in use.
#include "user32/single_copy_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "user32/single_copy_lock_folder.h"
#include "user32/window_system.h"
#include "user32/x11_display_claim.h"

namespace wqplat {

// The lock of a class: its lock file, and its mark on an X server. The
// file's descriptor stays open for the process's life: closing any
// descriptor of a file drops all of this process's record locks on it, the
// claim among them.
struct SingleCopyLock {
  int fd = -1;  // -1: the lock file was refused
  int windows = 0;
  std::string x11_mark;  // empty off X11
};

namespace {

constexpr off_t kWindowByte = 0;
constexpr off_t kClaimByte = 1;

std::mutex single_copy_locks_lock;
std::map<std::string, SingleCopyLock> single_copy_locks;  // by file path

// Where a class's lock file lives: the display's folder within the lock
// folder, and its name there; and the class's mark on an X server.
struct LockFilePlace {
  std::string folder;
  std::string display;
  std::string file;
  std::string x11_mark;

  std::string Path() const { return folder + "/" + display + "/" + file; }
};

// A window is found only from its own display, as Windows searches one
// session: one folder per display, named after it, each byte but letters,
// digits and ".-:" written as %XX.
std::string DisplaySubfolder(const std::string& display) {
  std::string folder;
  for (char byte : display) {
    if (std::isalnum(static_cast<unsigned char>(byte)) || byte == '.' || byte == '-' || byte == ':') {
      folder += byte;
    } else {
      char digits[4];
      std::snprintf(digits, sizeof digits, "%%%02X", static_cast<unsigned char>(byte));
      folder += digits;
    }
  }
  return folder;
}

// Class names compare case-insensitively, and may hold any code page 932
// byte: the file name is the upper-cased name in hexadecimal. None without
// a display, where no window can exist.
std::optional<LockFilePlace> LockFilePlaceOf(const std::string& class_name) {
  const std::string& display = WindowSystemDisplayName();
  if (display.empty()) return std::nullopt;
  std::string file = "class-";
  for (char byte : class_name) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", std::toupper(static_cast<unsigned char>(byte)));
    file += digits;
  }
  // On an X server the mark names the class, and the lock folder where one
  // is named: copies given folders of their own run side by side.
  std::string x11_mark = display.starts_with("x11 ") ? NamedSingleCopyLockFolder() + "\n" + file : "";
  return LockFilePlace{SingleCopyLockFolder(), DisplaySubfolder(display), file + ".lock", std::move(x11_mark)};
}

// A record lock on one byte of the file.
struct flock ByteLock(short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

// Whether a process other than this one holds a lock on the byte: record
// locks of this process never count against itself.
bool LockedByAnotherProcess(int fd, off_t byte) {
  struct flock probe = ByteLock(F_WRLCK, byte);
  return fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// The class's lock, its file opened (and made, with its folder) on first
// use, or refused for good. Called with single_copy_locks_lock held.
SingleCopyLock* OpenSingleCopyLock(const LockFilePlace& place) {
  const std::string path = place.Path();
  if (auto found = single_copy_locks.find(path); found != single_copy_locks.end()) return &found->second;
  const int fd = OpenLockFile(place.folder, place.display, place.file);
  return &single_copy_locks.emplace(path, SingleCopyLock{fd, 0, place.x11_mark}).first->second;
}

}  // namespace

SingleCopyLock* HoldSingleCopyLock(const std::string& class_name) {
  const std::optional<LockFilePlace> place = LockFilePlaceOf(class_name);
  if (!place) return nullptr;
  std::lock_guard guard(single_copy_locks_lock);
  SingleCopyLock* lock = OpenSingleCopyLock(*place);
  if (lock->windows++ > 0) return lock;
  struct flock shared = ByteLock(F_RDLCK, kWindowByte);
  if (lock->fd >= 0) fcntl(lock->fd, F_SETLK, &shared);
  if (!lock->x11_mark.empty()) HoldX11Mark(lock->x11_mark);
  return lock;
}

void ReleaseSingleCopyLock(SingleCopyLock* lock) {
  if (lock == nullptr) return;
  std::lock_guard guard(single_copy_locks_lock);
  if (lock->windows == 0 || --lock->windows > 0) return;
  struct flock unlock = ByteLock(F_UNLCK, kWindowByte);
  if (lock->fd >= 0) fcntl(lock->fd, F_SETLK, &unlock);
  if (!lock->x11_mark.empty()) ReleaseX11Mark(lock->x11_mark);
}

bool ClaimSingleCopy(const std::string& class_name) {
  const std::optional<LockFilePlace> place = LockFilePlaceOf(class_name);
  if (!place) return true;
  std::lock_guard guard(single_copy_locks_lock);
  SingleCopyLock* lock = OpenSingleCopyLock(*place);
  if (lock->fd >= 0 && LockedByAnotherProcess(lock->fd, kWindowByte)) return false;
  if (!lock->x11_mark.empty() && !ClaimX11Mark(lock->x11_mark)) return false;
  if (lock->fd < 0) return true;
  // The kernel grants the exclusive lock to one process only: the test and
  // the claim are one step.
  struct flock claim = ByteLock(F_WRLCK, kClaimByte);
  if (fcntl(lock->fd, F_SETLK, &claim) == 0) return true;
  return errno != EAGAIN && errno != EACCES;
}

}  // namespace wqplat
